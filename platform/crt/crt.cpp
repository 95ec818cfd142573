/*
 * Sets up the library's state from the machine and hands out program memory by moving data_used
 * forward: after a first request of 128 bytes at offset 0, the next one gets 128.
 */
#include "platform/crt/crt.h"

#include "platform/crt/ctrl_break.h"
#include "platform/crt/runtime_error.h"
#include "platform/crt/screen_output.h"
#include "platform/dos/psp_layout.h"

namespace crt {

namespace {}

Crt::Crt(platform::Pc& machine) : pc(machine) {
    start_screen(*this);
    arm_ctrl_break(*this);
    data_segment = static_cast<uint16_t>(pc.program().psp_segment + platform::psp::PARAGRAPHS);
}

void Crt::real_fault(int error) {
    runtime_error_stop(*this, error);
}

uint16_t allocate_data(Crt& crt, uint16_t bytes) {
    const uint16_t offset = crt.data_used;
    crt.data_used = static_cast<uint16_t>(crt.data_used + bytes);
    return offset;
}

}  // namespace crt
