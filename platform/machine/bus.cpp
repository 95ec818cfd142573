#include "platform/machine/bus.h"

#include <stdexcept>

namespace platform {

void Bus::attach_interrupt(uint8_t number, InterruptHandler handler) {
    interrupts_[number] = handler;
}

void Bus::attach_ports(const PortRange& range) {
    if (port_count_ == MAX_PORT_RANGES) throw std::length_error("the bus has no room for ports");
    ports_[port_count_++] = range;
}

void Bus::attach_memory(const MemoryRange& range) {
    if (memory_count_ == MAX_MEMORY_RANGES) {
        throw std::length_error("the bus has no room for memory");
    }
    const auto slot = static_cast<uint8_t>(memory_count_++);
    memory_[slot] = range;
    const uint32_t end = range.end < ADDRESS_SPACE_BYTES ? range.end : ADDRESS_SPACE_BYTES;
    for (uint32_t linear = range.start; linear < end;
         linear = ((linear >> MEMORY_PAGE_SHIFT) + 1) << MEMORY_PAGE_SHIFT) {
        uint8_t& page = memory_pages_[linear >> MEMORY_PAGE_SHIFT];
        if (page == NO_RANGE) page = slot;
    }
}

const PortRange* Bus::ports_at(uint16_t port) const {
    for (int i = 0; i < port_count_; ++i) {
        if (port >= ports_[i].first && port <= ports_[i].last) return &ports_[i];
    }
    return nullptr;
}

}  // namespace platform
