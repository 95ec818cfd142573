// INT 16h: the keyboard buffer in the BIOS data area.
#include "platform/bios/bios.h"
#include "platform/machine/bios_data_area.h"
#include "platform/machine/chain_lock.h"
#include "platform/machine/machine_state.h"
#include "platform/machine/pc.h"
#include "platform/machine/process_services.h"

namespace platform {

namespace {

constexpr uint8_t BREAK_FLAG_SET = 0x80;     // 0040:0071 bit 7
constexpr uint16_t BREAK_KEY_CODE = 0x0000;  // the buffer's mark of a Ctrl-Break
constexpr int POLLS_BEFORE_SLEEP = 2;        // a program that finds nothing twice in a row waits

uint16_t next_slot(uint16_t off) {
    off = static_cast<uint16_t>(off + 2);
    return off >= bda::KEYBOARD_BUFFER_END ? bda::KEYBOARD_BUFFER : off;
}

// Takes the next key, or peeks at it; false when the buffer is empty.
bool take_key(MachineState& s, bool remove, uint16_t* code) {
    ChainLock lock(s);
    const uint16_t head = bda::read16(s, bda::KEYBOARD_HEAD);
    if (head == bda::read16(s, bda::KEYBOARD_TAIL)) return false;
    *code = bda::read16(s, head);
    if (remove) bda::write16(s, bda::KEYBOARD_HEAD, next_slot(head));
    return true;
}

void read_key(Pc& pc, Regs& r) {
    pc.services().empty_polls = 0;
    uint16_t code = 0;
    for (;;) {
        pc.service_events();
        if (take_key(pc.state(), true, &code)) break;
        pc.services().await_input(pc);
    }
    r.ax = code;
}

// The front end fills the buffer under the chain lock, at any time.
bool key_in_buffer(MachineState& s) {
    ChainLock lock(s);
    return keyboard_waiting(s);
}

void poll_key(Pc& pc, Regs& r) {
    ProcessServices& services = pc.services();
    bool event = pc.service_events();
    uint16_t code = 0;
    if (!event && !key_in_buffer(pc.state()) && ++services.empty_polls >= POLLS_BEFORE_SLEEP) {
        pc.services().await_input(pc);
        event = pc.service_events();
    }
    if (take_key(pc.state(), false, &code)) {
        services.empty_polls = 0;
        r.ax = code;
        r.zero = false;
        return;
    }
    if (event) services.empty_polls = 0;
    r.zero = true;
}

}  // namespace

bool keyboard_waiting(const MachineState& s) {
    return bda::keyboard_holds_key(s);
}

bool keyboard_empty(const MachineState& s) {
    return !keyboard_waiting(s);
}

bool keyboard_push(MachineState& s, uint16_t key_code) {
    const uint16_t tail = bda::read16(s, bda::KEYBOARD_TAIL);
    const uint16_t next = next_slot(tail);
    if (next == bda::read16(s, bda::KEYBOARD_HEAD))
        return false;  // full: the PC beeps and drops it
    bda::write16(s, tail, key_code);
    bda::write16(s, bda::KEYBOARD_TAIL, next);
    return true;
}

void keyboard_ctrl_break(MachineState& s) {
    bda::write8(s, bda::BREAK_FLAG,
                static_cast<uint8_t>(bda::read8(s, bda::BREAK_FLAG) | BREAK_FLAG_SET));
    ++s.chain.break_count;
    keyboard_push(s, BREAK_KEY_CODE);
}

void keyboard_flush(MachineState& s) {
    bda::write16(s, bda::KEYBOARD_HEAD, bda::KEYBOARD_BUFFER);
    bda::write16(s, bda::KEYBOARD_TAIL, bda::KEYBOARD_BUFFER);
}

void keyboard_bios(Pc& pc, Regs& r) {
    switch (r.ah()) {
        case 0x00:
        case 0x10:
            read_key(pc, r);
            break;
        case 0x01:
        case 0x11:
            poll_key(pc, r);
            break;
        case 0x02:
            r.set_al(bda::read8(pc.state(), bda::KEYBOARD_FLAGS));
            break;
        default:
            break;
    }
}

}  // namespace platform
