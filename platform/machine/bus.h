// The wiring of one program's Pc: which handler answers each software interrupt and which
// device each I/O port range and memory range. Function pointers differ between processes, so
// the table is each process's own (the board fills it as a program's Pc is made) and the shared
// machine state holds none. What no device answers behaves as on an empty PC bus.
#pragma once

#include <array>
#include <cstdint>

#include "platform/machine/far_pointer.h"
#include "platform/machine/regs.h"

namespace platform {

class Pc;
struct MachineState;

constexpr uint8_t OPEN_BUS = 0xFF;  // what an I/O port that no device answers reads as

// A software interrupt's handler; without one, INT n returns at once (the vector's IRET).
using InterruptHandler = void (*)(Pc& pc, Regs& regs);

using PortRead = uint8_t (*)(MachineState& state, uint16_t port);
using PortWrite = void (*)(MachineState& state, uint16_t port, uint8_t value);
using PortWrite16 = void (*)(MachineState& state, uint16_t port, uint16_t value);

// A device's I/O ports, `first` to `last`. A write with no handler is dropped, a read with
// none gives OPEN_BUS. `write16`, where a device has it, takes a word written to a port whose
// next port is the range's too, as `write` would take its low byte there, then its high byte
// at the next port (an index register and its data, set by one OUT DX,AX).
struct PortRange {
    uint16_t first = 0, last = 0;
    PortRead read = nullptr;
    PortWrite write = nullptr;
    PortWrite16 write16 = nullptr;
};

// What a span handler did with the bytes from `linear` on: it took the first `count` of them,
// or (`taken` false) it left the first `count` to plain memory. `count` is at least 1.
struct SpanPart {
    uint32_t count = 0;
    bool taken = false;
};

// A device's part of the address space, linear addresses from `start` up to `end`. A handler
// answers false for an address that the device's decoding leaves to plain memory (a CGA has
// nothing at B0000h). Without a `read`, reads come from plain memory; without a `write`,
// writes are lost (a ROM).
//
// The span handlers do over a run of bytes, inside the range's bounds, what the byte handlers
// do one byte after the other, ending in the same memory and registers (the latches of the last
// read); they look up the device's decoding once for the run. A handler may do only the first
// part of a run (up to where its decoding changes) and say so: the bus asks again for the rest.
// Without them the bus goes byte by byte.
using SpanFill = SpanPart (*)(MachineState& state, uint32_t linear, uint32_t count, uint8_t value);
using SpanCopyIn = SpanPart (*)(MachineState& state, uint32_t linear, const uint8_t* source,
                                uint32_t count);

struct MemoryRange {
    uint32_t start = 0, end = 0;
    bool (*read)(MachineState& state, uint32_t linear, uint8_t* value) = nullptr;
    bool (*write)(MachineState& state, uint32_t linear, uint8_t value) = nullptr;
    SpanFill fill = nullptr;
    SpanCopyIn copy_in = nullptr;
    SpanPart (*copy_out)(MachineState& state, uint32_t linear, uint8_t* destination,
                         uint32_t count) = nullptr;
};

// Hands the running program what a device holds for it, as the device's hardware interrupt
// would (the mouse driver's reports, to the program's event handler); true when any came.
using EventSource = bool (*)(Pc& pc);

class Bus {
  public:
    static constexpr int MAX_PORT_RANGES = 8;
    static constexpr int MAX_MEMORY_RANGES = 8;
    // Memory is wired a page at a time, so that an access finds its device in one step.
    static constexpr int MEMORY_PAGE_SHIFT = 12;  // 4 KiB
    static constexpr uint32_t MEMORY_PAGES = ADDRESS_SPACE_BYTES >> MEMORY_PAGE_SHIFT;

    // Attaching again replaces the interrupt's handler or the event source. Where port ranges
    // overlap, the one attached first answers. Each memory page answers to the first range
    // attached on it, within that range's bounds: the rest of the page is plain memory. More
    // ranges than the table holds are a wiring fault: std::length_error.
    void attach_interrupt(uint8_t number, InterruptHandler handler);
    void attach_ports(const PortRange& range);
    void attach_memory(const MemoryRange& range);
    void attach_event_source(EventSource source) { event_source_ = source; }

    InterruptHandler interrupt(uint8_t number) const { return interrupts_[number]; }
    EventSource event_source() const { return event_source_; }

    // The handler that reads or writes `port`, or null: nothing answers it there.
    PortRead port_reader(uint16_t port) const {
        if (port < DIRECT_PORTS) return port_reads_[port_slots_[port]];
        const PortRange* range = ports_beyond(port);
        return range ? range->read : nullptr;
    }
    PortWrite port_writer(uint16_t port) const {
        if (port < DIRECT_PORTS) return port_writes_[port_slots_[port]];
        const PortRange* range = ports_beyond(port);
        return range ? range->write : nullptr;
    }
    // The handler of a word written to `port` and the port after it, where one range answers
    // both and has one; else null (the word goes as two bytes).
    PortWrite16 port_writer16(uint16_t port) const {
        return port < DIRECT_PORTS ? port_writes16_[word_slots_[port]] : nullptr;
    }
    // The range that `linear` (below 1 MiB) falls in, or null.
    const MemoryRange* memory_at(uint32_t linear) const {
        const uint8_t slot = memory_pages_[linear >> MEMORY_PAGE_SHIFT];
        if (slot == NO_RANGE) return nullptr;
        const MemoryRange& range = memory_[slot];
        return linear >= range.start && linear < range.end ? &range : nullptr;
    }
    // The range at `linear` (below 1 MiB), or null for plain memory, and in `count` how many of
    // the `count` bytes from there answer to it alike (at least 1; none past 1 MiB).
    const MemoryRange* memory_run(uint32_t linear, uint32_t* count) const {
        const uint32_t page = linear >> MEMORY_PAGE_SHIFT;
        const uint8_t slot = memory_pages_[page];
        const MemoryRange* range = nullptr;
        uint32_t end = plain_end_[page];
        if (slot != NO_RANGE) {
            const MemoryRange& r = memory_[slot];
            if (linear >= r.start && linear < r.end) {
                range = &r;
                end = range_end_[page];
            } else if (linear < r.start) {
                end = r.start;
            }
        }
        if (*count > end - linear) *count = end - linear;
        return range;
    }

    // The span handlers of the range that the whole run of `count` bytes from `linear` answers
    // to, or null where the run is plain memory, meets more than one range's decoding, or the
    // range has none.
    SpanFill span_fill(uint32_t linear, uint32_t count) const {
        return whole_run(linear, count) ? fills_[memory_pages_[linear >> MEMORY_PAGE_SHIFT]]
                                        : nullptr;
    }
    SpanCopyIn span_copy_in(uint32_t linear, uint32_t count) const {
        return whole_run(linear, count) ? copy_ins_[memory_pages_[linear >> MEMORY_PAGE_SHIFT]]
                                        : nullptr;
    }

  private:
    static constexpr uint8_t NO_RANGE = 0xFF;

    // Whether the run of `count` bytes from `linear` lies inside the range of its page.
    bool whole_run(uint32_t linear, uint32_t count) const {
        const uint32_t page = linear >> MEMORY_PAGE_SHIFT;
        const uint32_t end = range_end_[page];
        return linear >= range_start_[page] && linear < end && count <= end - linear;
    }

    std::array<InterruptHandler, 256> interrupts_{};
    // The ports of the PC's own devices, below 400h, find their handlers in one step.
    static constexpr uint32_t DIRECT_PORTS = 0x400;
    const PortRange* ports_beyond(uint16_t port) const;

    std::array<PortRange, MAX_PORT_RANGES> ports_{};
    int port_count_ = 0;
    // By port, the range attached first on it, into the handlers by range: the last of them,
    // NO_PORT_RANGE, has none.
    static constexpr uint8_t NO_PORT_RANGE = MAX_PORT_RANGES;
    std::array<uint8_t, DIRECT_PORTS> port_slots_ = slots_of<DIRECT_PORTS>(NO_PORT_RANGE);
    // By port, the range that answers it and the port after it, for a word.
    std::array<uint8_t, DIRECT_PORTS> word_slots_ = slots_of<DIRECT_PORTS>(NO_PORT_RANGE);
    std::array<PortRead, MAX_PORT_RANGES + 1> port_reads_{};
    std::array<PortWrite, MAX_PORT_RANGES + 1> port_writes_{};
    std::array<PortWrite16, MAX_PORT_RANGES + 1> port_writes16_{};
    std::array<MemoryRange, MAX_MEMORY_RANGES> memory_{};
    // The ranges' span handlers, by slot: those of a run found without the range.
    std::array<SpanFill, MAX_MEMORY_RANGES> fills_{};
    std::array<SpanCopyIn, MAX_MEMORY_RANGES> copy_ins_{};
    int memory_count_ = 0;
    std::array<uint8_t, MEMORY_PAGES> memory_pages_ = no_ranges<MEMORY_PAGES>();  // into memory_
    // Where runs end, by page: of the page's range, from inside its bounds (its end, or where
    // its pages stop); of plain memory, from the page's end on (where the next range begins).
    std::array<uint32_t, MEMORY_PAGES> range_end_{};
    // Where the page's range begins in it; past the page's end where no range is on it.
    std::array<uint32_t, MEMORY_PAGES> range_start_ = unmapped_ends();
    std::array<uint32_t, MEMORY_PAGES> plain_end_ = unmapped_ends();
    EventSource event_source_ = nullptr;

    void index_runs();
    static constexpr std::array<uint32_t, MEMORY_PAGES> unmapped_ends() {
        std::array<uint32_t, MEMORY_PAGES> ends{};
        ends.fill(ADDRESS_SPACE_BYTES);
        return ends;
    }
    template <uint32_t N>
    static constexpr std::array<uint8_t, N> slots_of(uint8_t slot) {
        std::array<uint8_t, N> slots{};
        slots.fill(slot);
        return slots;
    }
    template <uint32_t N>
    static constexpr std::array<uint8_t, N> no_ranges() {
        return slots_of<N>(NO_RANGE);
    }
};

}  // namespace platform
