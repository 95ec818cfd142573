// The machine's record of the mouse and its driver, as plain data in the shared state. What the
// driver does with it is the driver's, in platform/mouse.
#pragma once

#include <cstdint>

#include "platform/machine/display_scan.h"

namespace platform {

// Reports travel from the front end to the driver through this queue.
constexpr int MOUSE_QUEUE_CAPACITY = 64;
struct MouseReport {
    uint16_t buttons = 0;   // bit 0 left, bit 1 right, bit 2 middle
    uint16_t x = 0, y = 0;  // driver positions, pixels of the virtual screen
};

// The driver runs in the running program, which alone writes its state; the front end reads
// show_count, x, y and text_cursor_type to draw the pointer (display scan).
struct MouseState {
    bool installed = false;   // a driver sits behind INT 33h; set at power-on, read-only
    int16_t show_count = -1;  // the pointer shows while this is 0
    uint16_t x = 0, y = 0;
    uint16_t buttons = 0;
    uint16_t event_mask = 0;
    uint32_t handler_owner = 0;  // the chain depth of the program whose handler is installed
    uint16_t text_cursor_type = 0;
    // The reports: under the chain lock (the front end adds them, the driver takes them).
    uint16_t queue_head = 0, queue_tail = 0;
    MouseReport queue[MOUSE_QUEUE_CAPACITY];
};

// The pointer's cell while the driver shows it: -1 when hidden, -2 without a driver. The
// 80 x 25 text modes' virtual screen has 8 x 8 pixels a cell.
DISPLAY_SCAN inline int mouse_pointer_cell(const MouseState& mouse, int* row, int* column) {
    constexpr int CELL_PIXELS = 8;
    if (!mouse.installed) return -2;
    if (mouse.show_count < 0) return -1;
    *row = mouse.y / CELL_PIXELS;
    *column = mouse.x / CELL_PIXELS;
    return 0;
}

}  // namespace platform
