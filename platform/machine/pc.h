// The machine as one running program sees it: its memory, its I/O ports, its software
// interrupts and the facts of its own start. Every program of the package touches the PC
// through this class only.
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/machine/bus.h"
#include "platform/machine/far_pointer.h"
#include "platform/machine/regs.h"

namespace platform {

struct MachineState;
class ProcessServices;

// What DOS load-and-execute left behind for the program that now runs.
struct ProgramStart {
    uint16_t psp_segment = 0;        // the program segment prefix
    uint16_t image_segment = 0;      // the load module: psp_segment + 10h
    uint32_t image_bytes = 0;        // length of the load module as read from the file
    bool started_from_host = false;  // the first program of the chain, started from Linux
};

class Pc {
  public:
    // `bus` says which device answers what: the board's wiring (platform/board).
    Pc(MachineState& state, ProcessServices& services, const ProgramStart& start, Bus bus);
    Pc(const Pc&) = delete;
    Pc& operator=(const Pc&) = delete;

    // Memory, by segment:offset or by linear address (both wrap at 1 MiB).
    uint8_t read8(uint16_t segment, uint16_t offset) const;
    uint16_t read16(uint16_t segment, uint16_t offset) const;
    void write8(uint16_t segment, uint16_t offset, uint8_t value);
    void write16(uint16_t segment, uint16_t offset, uint16_t value);
    uint8_t read8(FarPtr p) const { return read8(p.segment, p.offset); }
    uint16_t read16(FarPtr p) const { return read16(p.segment, p.offset); }
    void write8(FarPtr p, uint8_t value) { write8(p.segment, p.offset, value); }
    void write16(FarPtr p, uint16_t value) { write16(p.segment, p.offset, value); }
    uint8_t read_linear8(uint32_t linear) const;
    void write_linear8(uint32_t linear, uint8_t value);

    // Runs of bytes, as REP STOSB and REP MOVSB move them: each ends in the memory and device
    // registers that as many byte accesses in order would leave, the devices' decoding looked
    // up once a run. By segment:offset the offset wraps inside the segment; by linear address
    // the run goes on across 1 MiB's wrap.
    void fill(FarPtr destination, uint32_t count, uint8_t value) {
        if (count <= SEGMENT_BYTES - destination.offset)
            fill_linear(destination.linear(), count, value);
        else
            fill_wrapping(destination, count, value);
    }
    void copy_in(FarPtr destination, const uint8_t* source, uint32_t count) {
        if (count <= SEGMENT_BYTES - destination.offset)
            copy_in_linear(destination.linear(), source, count);
        else
            copy_in_wrapping(destination, source, count);
    }
    void copy_out(uint8_t* destination, FarPtr source, uint32_t count) const {
        if (count <= SEGMENT_BYTES - source.offset)
            copy_out_linear(destination, source.linear(), count);
        else
            copy_out_wrapping(destination, source, count);
    }
    // A run that one range's span handler takes whole goes straight to it.
    void fill_linear(uint32_t linear, uint32_t count, uint8_t value) {
        if (count == 0) return;
        linear &= ADDRESS_MASK;
        uint32_t done = 0;
        if (const SpanFill fill = bus_.span_fill(linear, count)) {
            const SpanPart part = fill(state_, linear, count, value);
            if (part.taken) done = part.count;
            if (done == count) return;
        }
        fill_pieces(linear + done, count - done, value);
    }
    void copy_in_linear(uint32_t linear, const uint8_t* source, uint32_t count) {
        if (count == 0) return;
        linear &= ADDRESS_MASK;
        uint32_t done = 0;
        if (const SpanCopyIn copy_in = bus_.span_copy_in(linear, count)) {
            const SpanPart part = copy_in(state_, linear, source, count);
            if (part.taken) done = part.count;
            if (done == count) return;
        }
        copy_in_pieces(linear + done, source + done, count - done);
    }
    void copy_out_linear(uint8_t* destination, uint32_t linear, uint32_t count) const {
        if (count == 0) return;
        linear &= ADDRESS_MASK;
        uint32_t n = count;
        const MemoryRange* range = bus_.memory_run(linear, &n);
        if (n == count && !range) {
            std::memcpy(destination, plain_memory(linear), count);
            return;
        }
        copy_out_pieces(destination, linear, count);
    }

    // I/O ports.
    uint8_t in8(uint16_t port) {
        const PortRead read = bus_.port_reader(port);
        return read ? read(state_, port) : OPEN_BUS;
    }
    void out8(uint16_t port, uint8_t value) {
        if (const PortWrite write = bus_.port_writer(port)) write(state_, port, value);
    }
    // Low byte to port, high byte to port + 1.
    void out16(uint16_t port, uint16_t value) {
        if (const PortWrite16 write = bus_.port_writer16(port)) {
            write(state_, port, value);
            return;
        }
        out8(port, static_cast<uint8_t>(value));
        out8(static_cast<uint16_t>(port + 1), static_cast<uint8_t>(value >> 8));
    }

    // The interrupt flag (CLI / STI). STI delivers what waited meanwhile.
    void disable_interrupts();
    void enable_interrupts();

    // Delivers the devices' pending hardware events to the running program (the mouse
    // driver's reports), as their interrupts would when the flag allows; true when any came.
    // The BIOS calls it where a program waits for or polls its input.
    bool service_events();

    // A software interrupt: INT n with the given registers, which it updates.
    // INT 21h AH=4Ch and INT 20h do not return: they end the program.
    void intr(uint8_t number, Regs& regs);

    const ProgramStart& program() const { return start_; }
    MachineState& state() { return state_; }
    const MachineState& state() const { return state_; }
    ProcessServices& services() { return services_; }
    const Bus& bus() const { return bus_; }
    // The bytes of plain memory from `linear` on, for a reader that knows from the bus that no
    // device answers them (memory_run) and reads them where they lie.
    const uint8_t* plain_memory(uint32_t linear) const;

  private:
    void fill_pieces(uint32_t linear, uint32_t count, uint8_t value);
    void copy_in_pieces(uint32_t linear, const uint8_t* source, uint32_t count);
    void copy_out_pieces(uint8_t* destination, uint32_t linear, uint32_t count) const;
    void fill_wrapping(FarPtr destination, uint32_t count, uint8_t value);
    void copy_in_wrapping(FarPtr destination, const uint8_t* source, uint32_t count);
    void copy_out_wrapping(uint8_t* destination, FarPtr source, uint32_t count) const;

    MachineState& state_;
    ProcessServices& services_;
    ProgramStart start_;
    Bus bus_;
};

// The program's entry: runs until the program ends through DOS.
using ProgramEntry = void (*)(Pc& pc);

}  // namespace platform
