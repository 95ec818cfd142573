/*
 * Fills the tables through which the bus header's inline lookups find a handler. Each attach call
 * copies the range into the next free slot and marks the ports or memory pages it covers with that
 * slot, leaving those already marked alone, so the earliest range keeps them. Memory attachment
 * then rebuilds the run tables, which must agree with the page marks.
 */
#include "platform/machine/bus.h"

#include <stdexcept>

namespace platform {

void Bus::attach_interrupt(uint8_t number, InterruptHandler handler) {
    interrupts_[number] = handler;
}

void Bus::attach_ports(const PortRange& range) {
    if (port_count_ == MAX_PORT_RANGES) throw std::length_error("the bus has no room for ports");
    const auto slot = static_cast<uint8_t>(port_count_++);
    ports_[slot] = range;
    port_reads_[slot] = range.read;
    port_writes_[slot] = range.write;
    port_writes16_[slot] = range.write16;
    for (uint32_t port = range.first; port <= range.last && port < DIRECT_PORTS; ++port) {
        if (port_slots_[port] == NO_PORT_RANGE) port_slots_[port] = slot;
    }
    // The words that start at the range's ports or just before it.
    const uint32_t first_word = range.first > 0 ? range.first - 1u : 0u;
    // A word at 3D4h gets a slot only if 3D4h and 3D5h share one; otherwise it goes as two bytes.
    for (uint32_t port = first_word; port <= range.last && port + 1 < DIRECT_PORTS; ++port) {
        const uint8_t s = port_slots_[port];
        word_slots_[port] = s == port_slots_[port + 1] ? s : NO_PORT_RANGE;
    }
}

void Bus::attach_memory(const MemoryRange& range) {
    if (memory_count_ == MAX_MEMORY_RANGES) {
        throw std::length_error("the bus has no room for memory");
    }
    const auto slot = static_cast<uint8_t>(memory_count_++);
    memory_[slot] = range;
    fills_[slot] = range.fill;
    copy_ins_[slot] = range.copy_in;
    const uint32_t end = range.end < ADDRESS_SPACE_BYTES ? range.end : ADDRESS_SPACE_BYTES;
    // Steps to the next page boundary, so a start inside a page still marks that page: A0800h is
    // followed by A1000h.
    for (uint32_t linear = range.start; linear < end;
         linear = ((linear >> MEMORY_PAGE_SHIFT) + 1) << MEMORY_PAGE_SHIFT) {
        uint8_t& page = memory_pages_[linear >> MEMORY_PAGE_SHIFT];
        if (page == NO_RANGE) page = slot;
    }
    index_runs();
}

void Bus::index_runs() {
    constexpr uint32_t PAGE_BYTES = uint32_t{1} << MEMORY_PAGE_SHIFT;
    // From the top down: each page's ends follow from the next page's.
    uint32_t next_answered = ADDRESS_SPACE_BYTES;  // the first answered address past the page
    for (uint32_t page = MEMORY_PAGES; page-- > 0;) {
        const uint32_t page_end = (page + 1) * PAGE_BYTES;
        // Stored before this page's own range is considered, since plain memory after that range
        // runs on to the next one.
        plain_end_[page] = next_answered;
        const uint8_t slot = memory_pages_[page];
        if (slot == NO_RANGE) continue;
        const MemoryRange& r = memory_[slot];
        uint32_t end = r.end < page_end ? r.end : page_end;
        // The run goes on into the next page only if the range fills this page to its end and
        // holds the next as well.
        if (end == page_end && page + 1 < MEMORY_PAGES && memory_pages_[page + 1] == slot)
            end = range_end_[page + 1];
        range_end_[page] = end;
        // A range from an earlier page is entered at this page's start, one beginning here at its
        // own start.
        next_answered = r.start > page * PAGE_BYTES ? r.start : page * PAGE_BYTES;
        range_start_[page] = next_answered;
    }
}

// Searches in attachment order, so the first range attached wins here too.
const PortRange* Bus::ports_beyond(uint16_t port) const {
    for (int i = 0; i < port_count_; ++i) {
        if (port >= ports_[i].first && port <= ports_[i].last) return &ports_[i];
    }
    return nullptr;
}

}  // namespace platform
