// The hypertext data that the reader's image carries behind the reader: the header words,
// the page text, the table area with its button tables and records, and the page index that
// the reader builds from them at start.
#pragma once

#include <cstdint>
#include <optional>

#include "reader/reader_state.h"

namespace reader {

constexpr uint16_t PARAGRAPH_BYTES = 16;
constexpr uint16_t LINES_PER_PAGE = 25;
constexpr uint16_t MAX_PAGE_COUNT = 8192;      // page index entries reached by a 16-bit offset
constexpr uint16_t PAGE_BYTES_LIMIT = 0xFFF0;  // one page, first byte through its 25th LF

// Image offsets of the HypertextHeader words in the reader's variables block.
constexpr uint16_t IMAGE_OFFSET_PAGE_COUNT = 0x110;
constexpr uint16_t IMAGE_OFFSET_TABLE_COUNT = 0x112;
constexpr uint16_t IMAGE_OFFSET_HISTORY_CAPACITY = 0x114;  // the reader's own, set at start
constexpr uint16_t IMAGE_OFFSET_PAGE_TEXT_SEGMENT = 0x116;
constexpr uint16_t IMAGE_OFFSET_PAGE_INDEX_SEGMENT = 0x118;
constexpr uint16_t IMAGE_OFFSET_TABLE_AREA_SEGMENT = 0x11A;
constexpr uint16_t IMAGE_OFFSET_HISTORY_SEGMENT = 0x11C;

// The reader's own bytes fill the image up to this paragraph; the page text follows them.
constexpr uint16_t READER_BYTES_PARAGRAPHS = 0x152;
// Where in its own bytes the reader keeps EMPTY_BUTTON_TABLE.
constexpr uint16_t IMAGE_OFFSET_EMPTY_BUTTON_TABLE = 0x183;

constexpr uint16_t TABLE_AREA_HEADER_BYTES = 16;
constexpr uint16_t BUTTON_TABLE_HEADER_BYTES = 8;
constexpr uint16_t BUTTON_RECORD_BYTES = 8;
constexpr uint16_t PAGE_INDEX_ENTRY_BYTES = 8;
constexpr uint16_t TABLE_POINTER_OFFSET = 4;  // in a PageIndexEntry, after text_pointer
constexpr uint16_t RECORD_FIXED_BYTES = 15;   // a record is 15 + tail_length bytes
constexpr uint16_t RECORD_TAIL_LENGTH_OFFSET = 13;

constexpr uint16_t ACTION_GOTO_PAGE = 1;
constexpr uint16_t ACTION_SHOW_NOTE = 2;
constexpr uint16_t ACTION_RUN_PROGRAM = 8;
constexpr uint16_t ACTION_QUIT = 16;

constexpr uint8_t SCROLL_FLAG_PAGE_UP = 1;
constexpr uint8_t SCROLL_FLAG_PAGE_DOWN = 2;

// button_count 0, body and title 07h, scroll flags 0, help window 36h, reserved 0.
constexpr uint8_t EMPTY_BUTTON_TABLE[BUTTON_TABLE_HEADER_BYTES] = {0x00, 0x00, 0x07, 0x07,
                                                                   0x00, 0x36, 0x00, 0x00};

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
