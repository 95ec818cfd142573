// The mouse driver as the reader uses it: detection, the driver operations around windows and
// program starts, the event handler, and the left click on the page.
#pragma once

#include <cstdint>

#include "reader/reader_state.h"

namespace reader {

constexpr uint16_t MOUSE_EVENT_MASK = 0x2B;  // moved, left, right and middle pressed
constexpr uint16_t POINTER_START_X = 319;    // the cell of row 12, column 39
constexpr uint16_t POINTER_START_Y = 99;
constexpr uint16_t POINTER_CURSOR_SHAPE = 0x000F;  // scan lines 0 to 15: a block
constexpr uint16_t PIXELS_PER_CELL = 8;            // of the driver's 640 x 200 virtual screen
constexpr uint16_t NO_BUTTON = 0;

// The scroll-arrow zones, as cell offsets: row 0 and row 24, columns 77 to 79.
constexpr uint16_t PAGE_UP_ZONE_FIRST = 0x9A;
constexpr uint16_t PAGE_UP_ZONE_END = 0xA0;  // just past
constexpr uint16_t PAGE_DOWN_ZONE_FIRST = 0xF9A;

void detect_mouse(ReaderState& state);
void init_mouse(ReaderState& state);
void reset_mouse(ReaderState& state);
void show_mouse(ReaderState& state);
void hide_mouse(ReaderState& state);
void set_mouse_position(ReaderState& state, uint16_t x, uint16_t y);

// The driver's event handler; `context` is the ReaderState given with INT 33h AX=000Ch.
void on_mouse_event(void* context, uint16_t buttons, uint16_t x, uint16_t y);

uint16_t pointer_cell_offset(const ReaderState& state);
// The lowest-numbered valid button of the page that holds the pointer's cell, or NO_BUTTON.
uint16_t button_at_mouse(const ReaderState& state);
Continuation handle_click(ReaderState& state);

}  // namespace reader
