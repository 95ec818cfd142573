/*
 * Routes a program's memory accesses, hardware events and software interrupts to whatever the bus
 * says answers them, and falls back to the shared state's memory array where no device does. Byte
 * accesses decide one address at a time. Longer runs come from the inline functions in the header,
 * which try a single span first and leave the rest to the piece loops here; runs that cross a
 * segment's end are split before that and go back through the linear functions. The piece loops
 * must give the same result as the byte accesses, so a change to the fallback rules of one belongs
 * in the other.
 */
#include "platform/machine/pc.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/machine/machine_state.h"
#include "platform/machine/process_services.h"

namespace platform {

// The machine and the services are held by reference and must outlive this object; the start
// record and the bus are its own.
Pc::Pc(MachineState& state, ProcessServices& services, const ProgramStart& start, Bus bus)
    : state_(state), services_(services), start_(start), bus_(std::move(bus)) {}

uint8_t Pc::read_linear8(uint32_t linear) const {
    linear &= ADDRESS_MASK;
    const MemoryRange* range = bus_.memory_at(linear);
    uint8_t value = 0;
    // A read handler may decline by returning false, and the byte then comes from the memory
    // array.
    if (range && range->read && range->read(state_, linear, &value)) return value;
    return state_.memory[linear];
}

void Pc::write_linear8(uint32_t linear, uint8_t value) {
    linear &= ADDRESS_MASK;
    const MemoryRange* range = bus_.memory_at(linear);
    // A range without a write handler swallows the store, so memory keeps its old byte; a handler
    // that returns false lets the store through to memory.
    if (range && (!range->write || range->write(state_, linear, value))) return;
    state_.memory[linear] = value;
}

void Pc::fill_pieces(uint32_t linear, uint32_t count, uint8_t value) {
    while (count > 0) {
        // Masked on each pass, since the last piece may have ended at 1 MiB: 100000h becomes 0.
        linear &= ADDRESS_MASK;
        uint32_t n = count;
        const MemoryRange* range = bus_.memory_run(linear, &n);
        if (!range) {
            std::memset(&state_.memory[linear], value, n);
        } else if (range->fill) {
            const SpanPart part = range->fill(state_, linear, n, value);
            // The handler may settle fewer bytes than offered; the loop asks again for the rest,
            // so a piece must never be empty.
            n = part.count;
            if (!part.taken) std::memset(&state_.memory[linear], value, n);
        } else if (range->write) {
            // With neither handler the bytes are dropped but still counted, as in write_linear8.
            for (uint32_t i = 0; i < n; ++i)
                write_linear8(linear + i, value);
        }
        linear += n;
        count -= n;
    }
}

void Pc::copy_in_pieces(uint32_t linear, const uint8_t* source, uint32_t count) {
    while (count > 0) {
        linear &= ADDRESS_MASK;
        uint32_t n = count;
        const MemoryRange* range = bus_.memory_run(linear, &n);
        if (!range) {
            std::memcpy(&state_.memory[linear], source, n);
        } else if (range->copy_in) {
            const SpanPart part = range->copy_in(state_, linear, source, n);
            n = part.count;
            if (!part.taken) std::memcpy(&state_.memory[linear], source, n);
        } else if (range->write) {
            for (uint32_t i = 0; i < n; ++i)
                write_linear8(linear + i, source[i]);
        }
        linear += n;
        source += n;
        count -= n;
    }
}

// Does not mask, so `linear` must already lie inside the address space.
const uint8_t* Pc::plain_memory(uint32_t linear) const {
    return &state_.memory[linear];
}

void Pc::copy_out_pieces(uint8_t* destination, uint32_t linear, uint32_t count) const {
    while (count > 0) {
        linear &= ADDRESS_MASK;
        uint32_t n = count;
        const MemoryRange* range = bus_.memory_run(linear, &n);
        // A range that has no read handler reads as plain memory, unlike a store, which such a
        // range without a write handler discards.
        if (!range || !range->read) {
            std::memcpy(destination, &state_.memory[linear], n);
        } else if (range->copy_out) {
            const SpanPart part = range->copy_out(state_, linear, destination, n);
            n = part.count;
            if (!part.taken) std::memcpy(destination, &state_.memory[linear], n);
        } else {
            for (uint32_t i = 0; i < n; ++i)
                destination[i] = read_linear8(linear + i);
        }
        linear += n;
        destination += n;
        count -= n;
    }
}

// Past the segment's end the offset wraps to 0: the run goes on from the segment's start.
void Pc::fill_wrapping(FarPtr destination, uint32_t count, uint8_t value) {
    while (count > 0) {
        // From offset FFF0h a count of 30h gives 10h bytes first, then the offset wraps to 0 and
        // the other 20h follow.
        const uint32_t n = std::min(count, SEGMENT_BYTES - destination.offset);
        fill_linear(destination.linear(), n, value);
        destination.offset = static_cast<uint16_t>(destination.offset + n);
        count -= n;
    }
}

void Pc::copy_in_wrapping(FarPtr destination, const uint8_t* source, uint32_t count) {
    while (count > 0) {
        const uint32_t n = std::min(count, SEGMENT_BYTES - destination.offset);
        copy_in_linear(destination.linear(), source, n);
        destination.offset = static_cast<uint16_t>(destination.offset + n);
        source += n;
        count -= n;
    }
}

void Pc::copy_out_wrapping(uint8_t* destination, FarPtr source, uint32_t count) const {
    while (count > 0) {
        const uint32_t n = std::min(count, SEGMENT_BYTES - source.offset);
        copy_out_linear(destination, source.linear(), n);
        source.offset = static_cast<uint16_t>(source.offset + n);
        destination += n;
        count -= n;
    }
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
    // At offset FFFFh the high byte lands at offset 0 of the same segment.
    write8(segment, static_cast<uint16_t>(offset + 1), static_cast<uint8_t>(value >> 8));
}

void Pc::disable_interrupts() {
    services_.interrupts_enabled = false;
}

void Pc::enable_interrupts() {
    // Set before the delivery, so that an event source which looks at the flag finds it on.
    services_.interrupts_enabled = true;
    service_events();
}

bool Pc::service_events() {
    const EventSource source = bus_.event_source();
    return source && source(*this);
}

void Pc::intr(uint8_t number, Regs& regs) {
    // Without a handler the registers stay as they were. A handler that ends the program throws
    // ProgramExit through here.
    if (const InterruptHandler handler = bus_.interrupt(number)) handler(*this, regs);
}

}  // namespace platform
