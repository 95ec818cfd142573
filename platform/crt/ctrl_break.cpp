#include "platform/crt/ctrl_break.h"

#include "platform/crt/runtime_error.h"
#include "platform/crt/screen_output.h"
#include "platform/machine/bios_data_area.h"
#include "platform/machine/chain_lock.h"

namespace crt {

namespace {

namespace bda = platform::bda;

constexpr uint8_t BREAK_PRESSED = 0x80;

// The front end sets the flag and fills the keyboard buffer under the chain lock, as the
// keyboard interrupt does between two instructions of the program.
void clear_break_flag(Crt& crt) {
    const platform::ChainLock lock(crt.pc.state());
    const uint8_t flag = crt.pc.read8(bda::SEGMENT, bda::BREAK_FLAG);
    crt.pc.write8(bda::SEGMENT, bda::BREAK_FLAG, static_cast<uint8_t>(flag & ~BREAK_PRESSED));
}

// The keyboard buffer emptied: its head moved up to its tail, with interrupts off.
void drop_pending_keys(Crt& crt) {
    crt.pc.disable_interrupts();
    {
        const platform::ChainLock lock(crt.pc.state());
        crt.pc.write16(bda::SEGMENT, bda::KEYBOARD_HEAD,
                       crt.pc.read16(bda::SEGMENT, bda::KEYBOARD_TAIL));
    }
    crt.pc.enable_interrupts();
}

}  // namespace

void arm_ctrl_break(Crt& crt) {
    clear_break_flag(crt);
}

bool ctrl_break_pending(const Crt& crt) {
    const platform::ChainLock lock(crt.pc.state());
    return (crt.pc.read8(bda::SEGMENT, bda::BREAK_FLAG) & BREAK_PRESSED) != 0;
}

void check_ctrl_break(Crt& crt) {
    if (ctrl_break_pending(crt)) ctrl_break_stop(crt);
}

void ctrl_break_stop(Crt& crt) {
    // Must come before the output, since screen output looks at the flag too and would stop again
    // from inside this stop.
    clear_break_flag(crt);
    drop_pending_keys(crt);
    write_text(crt, "^C");
    write_line_end(crt);
    halt(crt, BREAK_EXIT_CODE);
}

}  // namespace crt
