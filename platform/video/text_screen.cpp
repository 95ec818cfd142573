/*
 * Takes a snapshot of the text display: cells, cursor, mouse pointer and beep count. The mode, the
 * column count, the page start and the cursor come from the BIOS data area, the cells from the
 * machine's memory. An adapter without a display takes a separate path that copies the
 * teleprinter's page instead.
 */
#include "platform/video/text_screen.h"

#include <algorithm>

#include "platform/machine/bios_data_area.h"
#include "platform/machine/display_scan.h"
#include "platform/machine/machine_state.h"
#include "platform/video/hercules.h"
#include "platform/video/video_modes.h"
#include "platform/video/video_ports.h"

namespace platform {

namespace {
constexpr uint16_t CURSOR_DISABLE_BIT = 0x2000;  // start line bit 5
constexpr uint16_t HARDWARE_TEXT_CURSOR = 1;     // INT 33h AX=000Ah BX=1
}  // namespace

namespace {

constexpr uint8_t NORMAL_ATTRIBUTE = 0x07;
// The copy below uses screen coordinates directly as teleprinter indices, so the two sizes must
// agree.
static_assert(TELEPRINTER_ROWS == SCREEN_ROWS && TELEPRINTER_COLUMNS == SCREEN_COLUMNS);

DISPLAY_SCAN TextScreen capture_teleprinter(const MachineState& s) {
    TextScreen t;
    t.no_display = true;
    t.mode = bda::scan_read8(s, bda::VIDEO_MODE);
    const TeleprinterState& printer = s.video.teleprinter;
    for (int row = 0; row < SCREEN_ROWS; ++row) {
        for (int column = 0; column < SCREEN_COLUMNS; ++column) {
            t.characters[row][column] = printer.rows[row][column];
            t.attributes[row][column] = NORMAL_ATTRIBUTE;
        }
    }
    t.cursor_row = printer.row;
    // After a full line the print position is one past the last column until the next character
    // wraps it.
    t.cursor_column = std::min<int>(printer.column, SCREEN_COLUMNS - 1);
    t.cursor_shape = CURSOR_HIDDEN;
    t.cursor_visible = false;
    t.beeps = s.chain.beeps;
    return t;
}

}  // namespace

DISPLAY_SCAN TextScreen capture_text_screen(const MachineState& s) {
    if (!adapter_has_display(s.config.adapter)) return capture_teleprinter(s);
    TextScreen t;
    t.mode = bda::scan_read8(s, bda::VIDEO_MODE);
    const auto mode = find_video_mode(s.config.adapter, t.mode, s.config.svga);
    // A mode number not in the table counts as text. Hercules graphics is checked separately
    // because the mode number does not reveal it.
    t.text = (!mode || mode->text) && !hercules_graphics_shown(s);
    t.monochrome = t.mode == MODE_TEXT_MONO;
    t.signal_on = video_signal_on(s);
    // Any stored width other than 40 is treated as the full width.
    t.columns = bda::scan_read16(s, bda::VIDEO_COLUMNS) == 40 ? 40 : SCREEN_COLUMNS;
    const uint32_t base = (uint32_t{t.monochrome ? MONO_TEXT_SEGMENT : COLOUR_TEXT_SEGMENT} << 4) +
                          bda::scan_read16(s, bda::VIDEO_PAGE_START);
    for (int row = 0; row < SCREEN_ROWS; ++row) {
        for (int column = 0; column < SCREEN_COLUMNS; ++column) {
            if (column >= t.columns) {
                // The right half of a 40-column screen is filled with blanks, so the whole array
                // has defined contents.
                t.characters[row][column] = ' ';
                t.attributes[row][column] = 0x07;
                continue;
            }
            // A cell is a character byte and an attribute byte: row 1, column 2 of 80 columns lies
            // 164 bytes past the base. The mask wraps addresses at 1 MiB.
            const uint32_t at = (base + (uint32_t(row) * t.columns + column) * 2) & 0xFFFFF;
            t.characters[row][column] = s.memory[at];
            t.attributes[row][column] = s.memory[(at + 1) & 0xFFFFF];
        }
    }
    const uint8_t page = bda::display_page(bda::scan_read8(s, bda::ACTIVE_PAGE));
    const uint16_t position = bda::scan_read16(s, bda::cursor_position(page));
    // The high byte is the row and the low byte the column: 0512h is row 5, column 18.
    t.cursor_row = position >> 8;
    t.cursor_column = position & 0xFF;
    t.cursor_shape = bda::scan_read16(s, bda::CURSOR_SHAPE);
    t.cursor_visible = !(t.cursor_shape & CURSOR_DISABLE_BIT);
    t.pointer_state = mouse_pointer_cell(s.mouse, &t.pointer_row, &t.pointer_column);
    t.pointer_is_hardware_cursor = s.mouse.text_cursor_type == HARDWARE_TEXT_CURSOR;
    t.beeps = s.chain.beeps;
    return t;
}

}  // namespace platform
