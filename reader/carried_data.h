// The hypertext data that the reader's image carries behind the reader: the header words,
// the page text, the table area with its button tables and records, and the page index that
// the reader builds from them at start.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "reader/hypertext_layout.h"
#include "reader/reader_state.h"

namespace reader {

struct HypertextHeader {
    uint16_t page_count = 0;
    uint16_t table_count = 0;
    uint16_t page_text_segment = 0;
    uint16_t page_index_segment = 0;
    uint16_t table_area_segment = 0;
    uint16_t history_segment = 0;
};

struct TableAreaHeader {
    uint16_t table_count = 0;  // not read
    uint16_t start_page = 0;
    uint16_t summary_page = 0;
    uint16_t record_count = 0;
};

struct ButtonTableHeader {
    uint16_t button_count = 0;
    uint8_t body_attribute = 0;
    uint8_t title_attribute = 0;
    uint8_t scroll_flags = 0;
    uint8_t help_attribute = 0;
};

struct ButtonRecord {
    uint16_t cell_offset = 0;  // attribute byte of the top-left cell (bit 0 is set before use)
    uint8_t height = 0;
    uint8_t width = 0;
    uint16_t action = 0;
    uint16_t target = 0;
};

struct PageIndexEntry {
    FarPtr text_pointer;
    FarPtr table_pointer;
};

// The same linear position with an offset of 0 to 15, so the 16-bit offset can advance by up to
// FFF0h before the next normalisation.
constexpr FarPtr normalise_far_pointer(FarPtr p) {
    return FarPtr{static_cast<uint16_t>(p.offset & 0x0F),
                  static_cast<uint16_t>(p.segment + (p.offset >> 4))};
}
constexpr FarPtr normalise_source(FarPtr p) {
    return normalise_far_pointer(p);
}
constexpr FarPtr normalise_dest(FarPtr p) {
    return normalise_far_pointer(p);
}

// The normalised pointer `bytes` further on (the step may exceed 64 KB).
constexpr FarPtr advance_far_pointer(FarPtr p, uint32_t bytes) {
    const uint32_t linear = (uint32_t{p.segment} << 4) + p.offset + bytes;
    return FarPtr{static_cast<uint16_t>(linear & 0x0F), static_cast<uint16_t>(linear >> 4)};
}

uint16_t read_linear16(const Pc& pc, uint32_t linear);

// The carried data's bytes by linear address, read through the bus a block at a time for the
// walks that read it in order (the page text's lines, the page starts, the search). The
// carried data lies in conventional memory, which nothing writes while it is walked; a block
// stops before any device's memory, whose reads may act (an EGA's latches), and is read a byte
// at a time there.
class CarriedBytes {
  public:
    explicit CarriedBytes(const Pc& pc) : pc_(pc) {}
    uint8_t at(uint32_t linear) {
        linear &= platform::ADDRESS_MASK;
        const uint32_t into = linear - base_;
        return into < count_ ? block_[into] : fetch(linear);
    }
    // The bytes from `linear` on as `at` reads them, in *bytes; their count (at least 1).
    uint32_t bytes_from(uint32_t linear, const uint8_t** bytes) {
        linear &= platform::ADDRESS_MASK;
        if (linear - base_ >= count_) {
            single_ = fetch(linear);
            if (count_ == 0) {
                *bytes = &single_;
                return 1;
            }
        }
        const uint32_t into = linear - base_;
        *bytes = &block_[into];
        return count_ - into;
    }

  private:
    static constexpr uint32_t BLOCK_BYTES = 512;
    uint8_t fetch(uint32_t linear);

    const Pc& pc_;
    uint32_t base_ = 0, count_ = 0;  // the block holds linear addresses base_ to base_ + count_
    std::array<uint8_t, BLOCK_BYTES> block_;
    uint8_t single_ = 0;  // a byte that a device answers, read alone
};

HypertextHeader read_hypertext_header(const Pc& pc, uint16_t image_segment);

// False when the carried data breaks the rules that the reader's walks rely on: page and table
// counts, the order and place of the header paragraphs in the loaded image, button tables that
// fit before the image end.
bool check_carried_data(const Pc& pc);

// The paragraph just past the carried data, where the page index begins.
inline uint32_t carried_data_end(const ReaderState& state) {
    return uint32_t{state.page_index_segment} * PARAGRAPH_BYTES;
}
// The first byte past the page text: every read of page text stops there.
inline uint32_t page_text_end(const ReaderState& state) {
    return uint32_t{state.table_area_segment} * PARAGRAPH_BYTES;
}

FarPtr store_index_pointer(ReaderState& state, FarPtr position, FarPtr& slot);
void build_page_index(ReaderState& state);
PageIndexEntry read_page_index_entry(const ReaderState& state, uint16_t page);

TableAreaHeader read_table_area_header(const ReaderState& state);
ButtonTableHeader read_button_table_header(const Pc& pc, FarPtr table);
ButtonRecord read_button_record(const Pc& pc, FarPtr table, uint16_t k);

// Record k (1 to record_count), normalised; none for 0, for k above record_count and for a
// record that would not end before the end of the carried data.
std::optional<FarPtr> find_record(const ReaderState& state, uint16_t k);

}  // namespace reader
