/*
 * Turns a running program's memory, port and interrupt requests into work on the shared machine
 * state. Segmented accesses are broken into bytes and meet in the two linear functions, which pick
 * video memory or the plain array. Ports go to the video code and interrupts to the BIOS, DOS or
 * mouse services, while the interrupt flag stays with the process.
 */
#include "platform/machine/pc.h"

#include "platform/bios/bios.h"
#include "platform/dos/dos.h"
#include "platform/machine/machine_state.h"
#include "platform/machine/process_services.h"
#include "platform/mouse/mouse_driver.h"
#include "platform/video/video_memory.h"
#include "platform/video/video_ports.h"

namespace platform {

namespace {
constexpr uint32_t ROM_START = 0xC0000;  // option ROMs and the system BIOS: writes are lost
}

Pc::Pc(MachineState& state, ProcessServices& services, const ProgramStart& start)
    : state_(state), services_(services), start_(start) {}

uint8_t Pc::read_linear8(uint32_t linear) const {
    linear &= ADDRESS_MASK;
    if (video_memory_claims(state_, linear)) return video_memory_read(state_, linear);
    return state_.memory[linear];
}

void Pc::write_linear8(uint32_t linear, uint8_t value) {
    linear &= ADDRESS_MASK;
    // Tested before the video claim, so a write to C0000h or above reaches neither video memory
    // nor the array. Reads have no such test and return what the array holds there.
    if (linear >= ROM_START) return;
    if (video_memory_claims(state_, linear)) {
        video_memory_write(state_, linear, value);
        return;
    }
    state_.memory[linear] = value;
}

uint8_t Pc::read8(uint16_t segment, uint16_t offset) const {
    return read_linear8(linear_address(segment, offset));
}

uint16_t Pc::read16(uint16_t segment, uint16_t offset) const {
    // The high byte comes from offset + 1 inside the same segment, as the 8086 wraps it.
    return static_cast<uint16_t>(read8(segment, offset) |
                                 (read8(segment, static_cast<uint16_t>(offset + 1)) << 8));
}

void Pc::write8(uint16_t segment, uint16_t offset, uint8_t value) {
    write_linear8(linear_address(segment, offset), value);
}

void Pc::write16(uint16_t segment, uint16_t offset, uint16_t value) {
    write8(segment, offset, static_cast<uint8_t>(value));
    // The offset wraps as in read16: writing 1234h at offset FFFFh puts 34h there and 12h at
    // offset 0 of the same segment.
    write8(segment, static_cast<uint16_t>(offset + 1), static_cast<uint8_t>(value >> 8));
}

uint8_t Pc::in8(uint16_t port) {
    return video_port_read(state_, port);
}

void Pc::out8(uint16_t port, uint8_t value) {
    video_port_write(state_, port, value);
}

void Pc::out16(uint16_t port, uint16_t value) {
    // The low byte must go first, because an index and data port pair relies on it: 0305h sent to
    // port 3CEh selects register 5, then writes 3 to it.
    out8(port, static_cast<uint8_t>(value));
    out8(static_cast<uint16_t>(port + 1), static_cast<uint8_t>(value >> 8));
}

void Pc::disable_interrupts() {
    services_.interrupts_enabled = false;
}

void Pc::enable_interrupts() {
    // The flag is set before the delivery, which returns at once while it is false. The program's
    // mouse handler may therefore run inside this call.
    services_.interrupts_enabled = true;
    deliver_mouse_events(*this);
}

void Pc::intr(uint8_t number, Regs& regs) {
    switch (number) {
        case 0x10:
            video_bios(*this, regs);
            break;
        case 0x16:
            keyboard_bios(*this, regs);
            break;
        case 0x1A:
            timer_bios(*this, regs);
            break;
        case 0x20:
            dos_terminate(*this);
            break;
        case 0x21:
            dos_services(*this, regs);
            break;
        case 0x33:
            mouse_driver(*this, regs);
            break;
        default:
            break;  // no handler: IRET at once
    }
}

}  // namespace platform
