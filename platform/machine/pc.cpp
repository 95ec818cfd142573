#include "platform/machine/pc.h"

#include <utility>

#include "platform/machine/machine_state.h"
#include "platform/machine/process_services.h"

namespace platform {

Pc::Pc(MachineState& state, ProcessServices& services, const ProgramStart& start, Bus bus)
    : state_(state), services_(services), start_(start), bus_(std::move(bus)) {}

uint8_t Pc::read_linear8(uint32_t linear) const {
    linear &= ADDRESS_MASK;
    const MemoryRange* range = bus_.memory_at(linear);
    uint8_t value = 0;
    if (range && range->read && range->read(state_, linear, &value)) return value;
    return state_.memory[linear];
}

void Pc::write_linear8(uint32_t linear, uint8_t value) {
    linear &= ADDRESS_MASK;
    const MemoryRange* range = bus_.memory_at(linear);
    if (range && (!range->write || range->write(state_, linear, value))) return;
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
    write8(segment, static_cast<uint16_t>(offset + 1), static_cast<uint8_t>(value >> 8));
}

uint8_t Pc::in8(uint16_t port) {
    const PortRange* range = bus_.ports_at(port);
    return range && range->read ? range->read(state_, port) : OPEN_BUS;
}

void Pc::out8(uint16_t port, uint8_t value) {
    const PortRange* range = bus_.ports_at(port);
    if (range && range->write) range->write(state_, port, value);
}

void Pc::out16(uint16_t port, uint16_t value) {
    out8(port, static_cast<uint8_t>(value));
    out8(static_cast<uint16_t>(port + 1), static_cast<uint8_t>(value >> 8));
}

void Pc::disable_interrupts() {
    services_.interrupts_enabled = false;
}

void Pc::enable_interrupts() {
    services_.interrupts_enabled = true;
    service_events();
}

bool Pc::service_events() {
    const EventSource source = bus_.event_source();
    return source && source(*this);
}

void Pc::intr(uint8_t number, Regs& regs) {
    if (const InterruptHandler handler = bus_.interrupt(number)) handler(*this, regs);
}

}  // namespace platform
