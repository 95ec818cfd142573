// The reader's one record of run-time state, kept for the whole run, and the three ways in
// which every handler goes back into reader_main.
#pragma once

#include <array>
#include <cstdint>

#include "platform/machine/far_pointer.h"
#include "platform/machine/pc.h"
#include "reader/program_start_state.h"

namespace reader {

using platform::FarPtr;
using platform::Pc;

constexpr uint16_t EXPRESSION_MAX_LENGTH = 38;  // characters of a search expression

// Where reader_main goes on after a handler.
enum class Continuation {
    LoadAndShowPage,  // load_current_page, then as ShowPageAndLoop
    ShowPageAndLoop,  // show_page, highlight_current_button, then as MainLoop
    MainLoop,         // read the next input
};

// The DOS load-and-execute parameter block (INT 21h AX=4B00h, ES:BX).
struct ExecParameterBlock {
    uint16_t environment_segment = 0;
    FarPtr tail_pointer;  // a CommandTail: length byte, characters, CR
    FarPtr fcb1_pointer;  // offset 5Ch of the reader's program segment prefix
    FarPtr fcb2_pointer;  // offset 6Ch of the reader's program segment prefix
};

struct ReaderState {
    explicit ReaderState(Pc& machine) : pc(machine) {}

    Pc& pc;

    // Where DOS placed the reader.
    uint16_t psp_segment = 0;    // program segment prefix
    uint16_t image_segment = 0;  // load image, whose variables block holds the header words

    // The HypertextHeader words; never written.
    uint16_t page_count = 0;
    uint16_t table_count = 0;
    uint16_t page_text_segment = 0;
    uint16_t page_index_segment = 0;  // also the paragraph just past the carried data
    uint16_t table_area_segment = 0;
    uint16_t history_segment = 0;

    // Start-up, page loading and the main loop.
    uint16_t history_capacity = 0;  // HistoryEntry slots: 4 x n
    uint8_t memory_ready = 0;       // 1 when the memory block was shrunk at start
    ExecParameterBlock exec_block;
    uint8_t comspec_found = 0;
    FarPtr comspec_value;  // first character after "COMSPEC=" in the environment
    FarPtr first_record;
    uint16_t current_page = 1;
    uint16_t summary_page = 1;
    uint16_t record_count = 0;
    uint16_t current_button = 1;  // 0 = none
    FarPtr page_text;
    FarPtr page_table;
    uint16_t button_count = 0;
    uint8_t body_attribute = 0;
    uint8_t title_attribute = 0;
    uint8_t scroll_flags = 0;
    uint8_t help_attribute = 0;

    // Navigation.
    uint16_t history_count = 0;

    // Page display.
    uint8_t intensity_toggle = 0;  // 0 or 08h
    uint8_t colour_shift = 0;      // bits 0-2 foreground, bits 4-6 background
    uint16_t current_action = 0;
    uint16_t current_target = 0;

    // Text screen and keyboard.
    uint16_t screen_segment = 0;
    uint8_t start_video_mode = 0;
    uint8_t text_mode = 0;
    bool cga_snow_avoidance = false;
    uint16_t mode_control_port = 0;
    uint16_t status_port = 0;
    uint16_t start_cursor_shape = 0;
    uint8_t retrace_wait = 1;

    // Mouse.
    uint8_t has_mouse = 0;
    uint16_t pointer_x = 0;
    uint16_t pointer_y = 0;
    uint16_t pointer_buttons = 0;

    // Note windows: the window drawn last.
    uint8_t note_rows = 0;          // 1 to 23
    uint8_t note_columns = 0;       // 1 to 78
    uint16_t note_cell_offset = 0;  // first text cell, even
    uint8_t note_attribute = 0;     // after apply_colours

    // Search.
    uint8_t search_mode = 0;         // SEARCH_FROM_TOP or SEARCH_CONTINUE
    uint16_t expression_length = 0;  // 0: no expression stored
    uint16_t input_length = 0;       // given back by the last read_expression
    FarPtr search_line;              // start of the line of the last hit, normalised
    uint16_t search_offset = 0;      // from search_line to the byte just past the last hit
    std::array<uint8_t, EXPRESSION_MAX_LENGTH + 1> search_expression{};  // as typed, NUL-ended
    std::array<uint8_t, EXPRESSION_MAX_LENGTH> edit_buffer{};
    std::array<uint8_t, EXPRESSION_MAX_LENGTH> search_pattern{};  // folded, no terminator

    // Program start.
    ProgramStartState program_start;
};

using KeyHandler = Continuation (*)(ReaderState& state);

}  // namespace reader
