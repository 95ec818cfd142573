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

// A device's I/O ports, `first` to `last`. A write with no handler is dropped, a read with
// none gives OPEN_BUS.
struct PortRange {
    uint16_t first = 0, last = 0;
    uint8_t (*read)(MachineState& state, uint16_t port) = nullptr;
    void (*write)(MachineState& state, uint16_t port, uint8_t value) = nullptr;
};

// A device's part of the address space, linear addresses from `start` up to `end`. A handler
// answers false for an address that the device's decoding leaves to plain memory (a CGA has
// nothing at B0000h). Without a `read`, reads come from plain memory; without a `write`,
// writes are lost (a ROM). Operations over a run of bytes (fill, copy in, copy out) belong
// here beside them.
struct MemoryRange {
    uint32_t start = 0, end = 0;
    bool (*read)(MachineState& state, uint32_t linear, uint8_t* value) = nullptr;
    bool (*write)(MachineState& state, uint32_t linear, uint8_t value) = nullptr;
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

    // The range that `port` or `linear` (below 1 MiB) falls in, or null.
    const PortRange* ports_at(uint16_t port) const;
    const MemoryRange* memory_at(uint32_t linear) const {
        const uint8_t slot = memory_pages_[linear >> MEMORY_PAGE_SHIFT];
        if (slot == NO_RANGE) return nullptr;
        const MemoryRange& range = memory_[slot];
        return linear >= range.start && linear < range.end ? &range : nullptr;
    }

  private:
    static constexpr uint8_t NO_RANGE = 0xFF;

    std::array<InterruptHandler, 256> interrupts_{};
    std::array<PortRange, MAX_PORT_RANGES> ports_{};
    int port_count_ = 0;
    std::array<MemoryRange, MAX_MEMORY_RANGES> memory_{};
    int memory_count_ = 0;
    std::array<uint8_t, MEMORY_PAGES> memory_pages_ = filled_pages();  // index into memory_
    EventSource event_source_ = nullptr;

    static constexpr std::array<uint8_t, MEMORY_PAGES> filled_pages() {
        std::array<uint8_t, MEMORY_PAGES> pages{};
        pages.fill(NO_RANGE);
        return pages;
    }
};

}  // namespace platform
