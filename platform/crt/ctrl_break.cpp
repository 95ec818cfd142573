#include "platform/crt/ctrl_break.h"

#include "platform/crt/runtime_error.h"
#include "platform/crt/screen_output.h"
#include "platform/machine/chain_lock.h"

namespace crt {

namespace {

constexpr uint16_t BIOS_DATA_SEGMENT = 0x0040;
constexpr uint16_t BIOS_BREAK_FLAG = 0x0071;
constexpr uint8_t BREAK_PRESSED = 0x80;
constexpr uint16_t BIOS_KEYBOARD_HEAD = 0x001A;
constexpr uint16_t BIOS_KEYBOARD_TAIL = 0x001C;

// The front end sets the flag and fills the keyboard buffer under the chain lock, as the
// keyboard interrupt does between two instructions of the program.
void clear_break_flag(Crt& crt) {
    const platform::ChainLock lock(crt.pc.state());
    const uint8_t flag = crt.pc.read8(BIOS_DATA_SEGMENT, BIOS_BREAK_FLAG);
    crt.pc.write8(BIOS_DATA_SEGMENT, BIOS_BREAK_FLAG, static_cast<uint8_t>(flag & ~BREAK_PRESSED));
}

// The keyboard buffer emptied: its head moved up to its tail, with interrupts off.
void drop_pending_keys(Crt& crt) {
    crt.pc.disable_interrupts();
    {
        const platform::ChainLock lock(crt.pc.state());
        crt.pc.write16(BIOS_DATA_SEGMENT, BIOS_KEYBOARD_HEAD,
                       crt.pc.read16(BIOS_DATA_SEGMENT, BIOS_KEYBOARD_TAIL));
    }
    crt.pc.enable_interrupts();
}

}  // namespace

void arm_ctrl_break(Crt& crt) {
    clear_break_flag(crt);
}

bool ctrl_break_pending(const Crt& crt) {
    const platform::ChainLock lock(crt.pc.state());
    return (crt.pc.read8(BIOS_DATA_SEGMENT, BIOS_BREAK_FLAG) & BREAK_PRESSED) != 0;
}

void check_ctrl_break(Crt& crt) {
    if (ctrl_break_pending(crt)) ctrl_break_stop(crt);
}

void ctrl_break_stop(Crt& crt) {
    clear_break_flag(crt);
    drop_pending_keys(crt);
    write_text(crt, "^C");
    write_line_end(crt);
    halt(crt, BREAK_EXIT_CODE);
}

}  // namespace crt
