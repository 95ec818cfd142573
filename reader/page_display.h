// The current page on the screen: its 25 lines of text in the title and body colours, its
// buttons as rectangles of attributes over that text, the highlight of the current button and
// the scroll arrows.
#pragma once

#include <cstdint>

#include "reader/carried_data.h"
#include "reader/colours.h"
#include "reader/reader_state.h"

namespace reader {

constexpr uint16_t MAX_BUTTON_HEIGHT = 25;
constexpr uint8_t SCROLL_ARROW_BAR = 0xB3;          // │
constexpr uint8_t SCROLL_ARROW_UP = 0x18;           // ↑
constexpr uint8_t SCROLL_ARROW_DOWN = 0x19;         // ↓
constexpr uint16_t PAGE_UP_ARROW_OFFSET = 0x9A;     // row 0, column 77
constexpr uint16_t PAGE_DOWN_ARROW_OFFSET = 0xF9A;  // row 24, column 77

uint8_t shift_colours(const ReaderState& state, uint8_t attribute);
uint8_t apply_colours(const ReaderState& state, uint8_t attribute);
uint8_t highlight_colours(const ReaderState& state, uint8_t attribute);

struct ButtonGeometry {
    bool valid = false;
    uint16_t cell_offset = 0;
    uint8_t height = 0;
    uint8_t width = 0;
};

// Valid: cell_offset at most 0F9Fh, width not 0, height 1 to 25.
ButtonGeometry validate_button(const ButtonRecord& button);

void show_page(ReaderState& state);
void draw_page_text(ReaderState& state);
// Draws the rest of the line at `source` into exactly `cells` cells from `cell_offset`, straight
// into the frame buffer; gives the position just past the line's LF.
FarPtr draw_text_line(ReaderState& state, FarPtr source, uint16_t cell_offset, uint16_t cells,
                      uint8_t attribute);
void paint_all_buttons(ReaderState& state);
void highlight_current_button(ReaderState& state);
void unhighlight_current_button(ReaderState& state);
void write_attribute(ReaderState& state, uint16_t cell_offset, uint8_t attribute);
void draw_scroll_arrows(ReaderState& state);
void draw_scroll_arrow(ReaderState& state, uint16_t cell_offset, uint8_t attribute, uint8_t arrow);

}  // namespace reader
