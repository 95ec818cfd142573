#include "platform/machine/bus.h"

#include <algorithm>

namespace platform {

void Bus::attach_interrupt(uint8_t number, InterruptHandler handler) {
    interrupts_[number] = handler;
}

void Bus::attach_ports(const PortRange& range) {
    ports_.push_back(range);
}

void Bus::attach_memory(const MemoryRange& range) {
    memory_.push_back(range);
    lowest_memory_start_ = std::min(lowest_memory_start_, range.start);
}

const PortRange* Bus::ports_at(uint16_t port) const {
    for (const PortRange& range : ports_) {
        if (port >= range.first && port <= range.last) return &range;
    }
    return nullptr;
}

const MemoryRange* Bus::find_memory(uint32_t linear) const {
    for (const MemoryRange& range : memory_) {
        if (linear >= range.start && linear < range.end) return &range;
    }
    return nullptr;
}

}  // namespace platform
