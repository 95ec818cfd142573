// The one record of a picture program's state: the header it reads, the flow, the row state,
// the screen variables with the row table, and the super-VGA bank state.
#pragma once

#include <array>
#include <cstdint>

#include "picture/display_adapter.h"
#include "picture/picture_layout.h"
#include "platform/machine/far_pointer.h"

namespace picture {

constexpr int ROW_TABLE_ENTRIES = 480;
constexpr uint8_t FLAG_SET = 0xFF;

// The row being drawn: set by the flow, moved on by the row writers.
struct RowState {
    platform::FarPtr source_pointer;  // the first byte of the current line
    platform::FarPtr source;          // the next byte that a row writer reads
    int16_t row_length = 0;           // source bytes of one row or plane row
    int16_t copy_count = 0;           // bytes of it stored: clipped to the screen line
    uint16_t line_advance = 0;        // bytes from this line's start to the next line's
    uint32_t data_end = 0;            // linear address just past the picture data
};

// One screen line of a banked super-VGA mode.
struct BankedRowEntry {
    uint16_t window_offset = 0;  // (y x screen_width) AND FFFFh
    uint8_t bank = 0;            // bits 16-23 of y x screen_width
    uint8_t crosses_window = 0;  // FFh when the line runs past the window's end
};

struct ScreenState {
    uint16_t screen_width = 0;
    int16_t screen_height = 0;
    int16_t screen_bytes_per_line = 0;
    uint16_t screen_segment = 0;
    std::array<uint16_t, ROW_TABLE_ENTRIES> row_table{};
    std::array<BankedRowEntry, ROW_TABLE_ENTRIES> banked_rows{};  // the same room, later build
};

struct BankState {
    uint16_t current_bank = 0xFFFF;  // no 8-bit bank equals it: the first selection writes
    uint16_t ati_port = 0;
};

struct PictureState {
    StubBuild build = StubBuild::Earlier;
    uint16_t image_segment = 0;
    PictureHeader header;
    DisplayAdapter display_adapter = ADAPTER_NONE;
    int16_t current_line = 0;
    uint8_t keep_graphics = 0;  // later build: "/DIS"
    uint8_t banked_mode = 0;    // later build: a super-VGA code is chosen
    int16_t tail_chars_left = 0;
    uint32_t tick_snapshot = 0;
    RowState row;
    ScreenState screen;
    BankState bank;
};

}  // namespace picture
