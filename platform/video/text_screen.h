// What the display shows in a text mode, read from the adapter's memory and the BIOS data
// area, or the teleprinter's lines on a machine without a display: the renderers (terminal,
// window, dumps) all start from this.
#pragma once

#include <cstdint>
#include <cstring>

namespace platform {

struct MachineState;

constexpr int SCREEN_ROWS = 25;
constexpr int SCREEN_COLUMNS = 80;

struct TextScreen {
    uint8_t mode = 0x03;
    bool text = true;         // false in a graphics mode: the cells mean nothing
    bool monochrome = false;  // mode 07h: attributes as an MDA shows them
    bool signal_on = true;    // a CGA's mode-control register may blank the display
    int columns = SCREEN_COLUMNS;
    uint8_t characters[SCREEN_ROWS][SCREEN_COLUMNS] = {};
    uint8_t attributes[SCREEN_ROWS][SCREEN_COLUMNS] = {};
    int cursor_row = 0, cursor_column = 0;
    uint16_t cursor_shape = 0x0607;
    bool cursor_visible = true;  // a start line with bit 5 set hides it
    int pointer_state = -2;      // 0 shown at pointer_row/column, -1 hidden, -2 no driver
    int pointer_row = 0, pointer_column = 0;
    bool pointer_is_hardware_cursor = false;  // the driver moves the cursor to the pointer
    uint32_t beeps = 0;
    // No display adapter: the rows are the teleprinter's lines (attribute 07h), the cursor is
    // where it prints next.
    bool no_display = false;

    // Everything that is shown; the bell count is heard, and the front ends count it apart.
    bool operator==(const TextScreen& o) const {
        return mode == o.mode && text == o.text && monochrome == o.monochrome &&
               signal_on == o.signal_on && columns == o.columns &&
               std::memcmp(characters, o.characters, sizeof characters) == 0 &&
               std::memcmp(attributes, o.attributes, sizeof attributes) == 0 &&
               cursor_row == o.cursor_row && cursor_column == o.cursor_column &&
               cursor_shape == o.cursor_shape && cursor_visible == o.cursor_visible &&
               pointer_state == o.pointer_state && pointer_row == o.pointer_row &&
               pointer_column == o.pointer_column &&
               pointer_is_hardware_cursor == o.pointer_is_hardware_cursor &&
               no_display == o.no_display;
    }
};

TextScreen capture_text_screen(const MachineState& state);

}  // namespace platform
