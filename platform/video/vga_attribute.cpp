// The attribute controller, port 3C0h: one port for index and data, told apart by a flip-flop
// that a read of the input status port resets. It holds the 16 palette registers.
#include "platform/machine/machine_state.h"
#include "platform/video/vga_registers.h"

namespace platform {

uint8_t attribute_read(MachineState& s, uint16_t port) {
    AttributeRegs& a = s.video.attribute;
    if (port == ATTRIBUTE_PORT) return a.index;
    const uint8_t index = a.index & ATTR_INDEX_MASK;
    return index < ATTRIBUTE_REGISTERS ? a.regs[index] : 0;
}

void attribute_write(MachineState& s, uint8_t value) {
    AttributeRegs& a = s.video.attribute;
    if (!a.data_next) {
        a.index = value;
    } else {
        const uint8_t index = a.index & ATTR_INDEX_MASK;
        if (index < ATTRIBUTE_REGISTERS) a.regs[index] = value;
    }
    a.data_next = !a.data_next;
}

void attribute_reset_flip_flop(MachineState& s) {
    s.video.attribute.data_next = false;
}

}  // namespace platform
