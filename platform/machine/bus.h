// The wiring of one program's Pc: which handler answers each software interrupt, which device
// each I/O port range and memory range. Function pointers differ between processes, so the
// table is each process's own (the board fills it as a program's Pc is made) and the shared
// machine state holds none. What no device answers behaves as on an empty PC bus.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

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

// A device's part of the address space, linear addresses from `start` up to `end`. `claims`
// may leave an address of the range to plain memory, as the device's decoding does (a CGA
// answers nothing at B0000h); none claims the whole range. Of what the device claims, reads
// come from plain memory when it has no `read`, and writes are lost when it has no `write` (a
// ROM). Operations over a run of bytes (fill, copy in, copy out) belong here beside them.
struct MemoryRange {
    uint32_t start = 0, end = 0;
    bool (*claims)(const MachineState& state, uint32_t linear) = nullptr;
    uint8_t (*read)(MachineState& state, uint32_t linear) = nullptr;
    void (*write)(MachineState& state, uint32_t linear, uint8_t value) = nullptr;
};

// Hands the running program what a device holds for it, as the device's hardware interrupt
// would (the mouse driver's reports, to the program's event handler); true when any came.
using EventSource = bool (*)(Pc& pc);

class Bus {
  public:
    // Attaching again replaces the interrupt's handler or the event source; where port or
    // memory ranges overlap, the one attached first answers.
    void attach_interrupt(uint8_t number, InterruptHandler handler);
    void attach_ports(const PortRange& range);
    void attach_memory(const MemoryRange& range);
    void attach_event_source(EventSource source) { event_source_ = source; }

    InterruptHandler interrupt(uint8_t number) const { return interrupts_[number]; }
    EventSource event_source() const { return event_source_; }

    // The range that `port` or `linear` falls in, or null.
    const PortRange* ports_at(uint16_t port) const;
    const MemoryRange* memory_at(uint32_t linear) const {
        if (linear < lowest_memory_start_) return nullptr;  // conventional memory: no device
        return find_memory(linear);
    }

  private:
    const MemoryRange* find_memory(uint32_t linear) const;

    std::array<InterruptHandler, 256> interrupts_{};
    std::vector<PortRange> ports_;
    std::vector<MemoryRange> memory_;
    uint32_t lowest_memory_start_ = UINT32_MAX;
    EventSource event_source_ = nullptr;
};

}  // namespace platform
