/*
 * Writes characters straight into text video memory and leaves the cursor, scrolling, mode and
 * beep to INT 10h. start_screen fills in the columns, segment, window and attribute in Crt that
 * the other functions work from. write_char and write_text look for a Ctrl-Break, fetch the
 * cursor, pass characters through put_char on a local copy, and set the real cursor once at the
 * end. The position itself stays with the BIOS and is not kept in Crt, so output made by other
 * means is taken into account at the next call.
 */
#include "platform/crt/screen_output.h"

#include "platform/crt/ctrl_break.h"
#include "platform/crt/real_format.h"
#include "platform/machine/bios_data_area.h"
#include "platform/machine/interrupts.h"

namespace crt {

namespace {

using platform::INT_VIDEO;
constexpr uint16_t VIDEO_SET_MODE = 0x0000;  // AH=00h, AL mode
constexpr uint16_t VIDEO_SET_CURSOR = 0x0200;
constexpr uint16_t VIDEO_READ_CURSOR = 0x0300;
constexpr uint16_t VIDEO_SCROLL_UP = 0x0600;  // AH=06h, AL rows (0: blank the area)
constexpr uint16_t VIDEO_READ_CELL = 0x0800;
constexpr uint16_t VIDEO_TELETYPE = 0x0E00;
constexpr uint16_t VIDEO_GET_MODE = 0x0F00;

constexpr uint8_t MODE_TEXT_40_GREY = 0x00, MODE_TEXT_40_COLOUR = 0x01;
constexpr uint8_t MODE_TEXT_80_GREY = 0x02;
constexpr uint8_t MODE_TEXT_COLOUR = 0x03;
constexpr uint8_t MODE_TEXT_MONO = 0x07;
constexpr uint16_t COLOUR_TEXT_SEGMENT = 0xB800;
constexpr uint16_t MONO_TEXT_SEGMENT = 0xB000;

constexpr uint8_t DEFAULT_ROWS = 25;

constexpr uint8_t BEL = 0x07, BS = 0x08, LF = 0x0A, CR = 0x0D;
constexpr uint8_t BLANK = 0x20;
constexpr uint8_t BLINK_BIT = 0x80;
constexpr uint8_t FOREGROUND_BITS = 0x0F;
constexpr uint8_t BACKGROUND_BITS = 0x70;
constexpr uint8_t BACKGROUND_COLOURS = 0x07;
constexpr int BLINK_COLOUR = 128;

// The cursor on the screen, columns and rows from 0 (display page 0).
struct Cursor {
    uint8_t column = 0, row = 0;
};

Cursor read_cursor(Crt& crt) {
    platform::Regs r;
    r.ax = VIDEO_READ_CURSOR;
    r.bx = 0;
    crt.pc.intr(INT_VIDEO, r);
    return {r.dl(), r.dh()};
}

void place_cursor(Crt& crt, Cursor c) {
    platform::Regs r;
    r.ax = VIDEO_SET_CURSOR;
    r.bx = 0;
    r.set_dh(c.row);
    r.set_dl(c.column);
    crt.pc.intr(INT_VIDEO, r);
}

// INT 10h AH=06h over part of the window: `rows` 0 blanks it.
void scroll_up(Crt& crt, uint8_t rows, uint8_t left, uint8_t top, uint8_t right, uint8_t bottom) {
    platform::Regs r;
    r.ax = static_cast<uint16_t>(VIDEO_SCROLL_UP | rows);
    // BH is the attribute of the blanked cells, so cleared areas and new rows take the current
    // colours.
    r.set_bh(crt.text_attribute);
    r.set_ch(top);
    r.set_cl(left);
    r.set_dh(bottom);
    r.set_dl(right);
    crt.pc.intr(INT_VIDEO, r);
}

void store_cell(Crt& crt, Cursor c, uint8_t ch) {
    // Each cell is two bytes, character then attribute: row 2, column 5 on 80 columns is (2 * 80 +
    // 5) * 2 = 330.
    const uint16_t offset = static_cast<uint16_t>((c.row * crt.screen_columns + c.column) * 2);
    crt.pc.write8(crt.video_segment, offset, ch);
    crt.pc.write8(crt.video_segment, static_cast<uint16_t>(offset + 1), crt.text_attribute);
}

void beep(Crt& crt) {
    platform::Regs r;
    r.ax = static_cast<uint16_t>(VIDEO_TELETYPE | BEL);
    crt.pc.intr(INT_VIDEO, r);
}

// Moves down without touching the column. On the window's last row the text moves up instead and
// the cursor's row stays the same.
void next_row(Crt& crt, Cursor& c) {
    if (c.row < crt.window.bottom) {
        ++c.row;
        return;
    }
    scroll_up(crt, 1, crt.window.left, crt.window.top, crt.window.right, crt.window.bottom);
}

// Changes only the copy of the cursor in c; the caller has to place it afterwards. BS moves left
// without erasing and stops at the window's left edge, and LF alone keeps the column.
void put_char(Crt& crt, Cursor& c, uint8_t ch) {
    const TextWindow& w = crt.window;
    switch (ch) {
        case BEL:
            beep(crt);
            return;
        case BS:
            if (c.column > w.left) --c.column;
            return;
        case LF:
            next_row(crt, c);
            return;
        case CR:
            c.column = w.left;
            return;
        default:
            store_cell(crt, c, ch);
            if (c.column < w.right) {
                ++c.column;
                return;
            }
            // The wrap happens as soon as the last column is filled, not at the next character, so
            // writing the window's bottom right cell scrolls it.
            c.column = w.left;
            next_row(crt, c);
            return;
    }
}

// A cursor that some other output (DOS, the BIOS) left outside the window is taken back
// into it, as the library writes only inside its window.
Cursor cursor_in_window(Crt& crt) {
    Cursor c = read_cursor(crt);
    const TextWindow& w = crt.window;
    if (c.column < w.left) c.column = w.left;
    if (c.column > w.right) c.column = w.right;
    if (c.row < w.top) c.row = w.top;
    if (c.row > w.bottom) c.row = w.bottom;
    return c;
}

// The text mode to work in: the text modes 0 to 3 and the monochrome one stay as they are (a
// 40-column one too); any other mode gives mode 3.
uint8_t text_mode_for(uint8_t mode) {
    switch (mode) {
        case MODE_TEXT_40_GREY:
        case MODE_TEXT_40_COLOUR:
        case MODE_TEXT_80_GREY:
        case MODE_TEXT_COLOUR:
        case MODE_TEXT_MONO:
            return mode;
        default:
            return MODE_TEXT_COLOUR;
    }
}

}  // namespace

void start_screen(Crt& crt) {
    platform::Regs r;
    r.ax = VIDEO_GET_MODE;
    crt.pc.intr(INT_VIDEO, r);
    uint8_t mode = r.al();
    const uint8_t wanted = text_mode_for(mode);
    if (wanted != mode) {
        r = {};
        r.ax = static_cast<uint16_t>(VIDEO_SET_MODE | wanted);
        crt.pc.intr(INT_VIDEO, r);
        // Asked again after the switch, because AH must hold the new mode's column count when it
        // is read below.
        r = {};
        r.ax = VIDEO_GET_MODE;
        crt.pc.intr(INT_VIDEO, r);
        mode = r.al();
    }
    crt.screen_columns = r.ah();
    const uint8_t rows_minus_one =
        crt.pc.read8(platform::bda::SEGMENT, platform::bda::VIDEO_ROWS_MINUS_ONE);
    // The BIOS stores the last row's number, so 24 gives 25 rows; a 0 there is taken as no
    // information and gives the default.
    crt.screen_rows = rows_minus_one ? static_cast<uint8_t>(rows_minus_one + 1) : DEFAULT_ROWS;
    crt.video_segment = mode == MODE_TEXT_MONO ? MONO_TEXT_SEGMENT : COLOUR_TEXT_SEGMENT;
    crt.window = {0, 0, static_cast<uint8_t>(crt.screen_columns - 1),
                  static_cast<uint8_t>(crt.screen_rows - 1)};
    r = {};
    r.ax = VIDEO_READ_CELL;
    r.bx = 0;
    crt.pc.intr(INT_VIDEO, r);
    // AH is the attribute of the cell under the cursor. Dropping bit 7 turns 87h into 07h.
    crt.text_attribute = static_cast<uint8_t>(r.ah() & ~BLINK_BIT);
}

void set_window(Crt& crt, int x1, int y1, int x2, int y2) {
    // Coordinates count from 1 on the whole screen. A window that is reversed or reaches off the
    // screen is ignored, leaving both window and cursor as they were.
    if (x1 < 1 || x1 > x2 || x2 > crt.screen_columns || y1 < 1 || y1 > y2 || y2 > crt.screen_rows) {
        return;
    }
    crt.window = {static_cast<uint8_t>(x1 - 1), static_cast<uint8_t>(y1 - 1),
                  static_cast<uint8_t>(x2 - 1), static_cast<uint8_t>(y2 - 1)};
    goto_xy(crt, 1, 1);
}

void set_text_colour(Crt& crt, int colour) {
    // Blink comes in as 128 added to the colour and is already bit 7 of the attribute: colour 142
    // (8Eh) on attribute 17h gives 9Eh. A colour without the 128 turns blinking off.
    const uint8_t bits = static_cast<uint8_t>(colour & (FOREGROUND_BITS | BLINK_COLOUR));
    crt.text_attribute = static_cast<uint8_t>((crt.text_attribute & BACKGROUND_BITS) | bits);
}

void set_text_background(Crt& crt, int colour) {
    // Only three bits fit, so colour 9 acts as 1 and gives 10h. The text colour and the blink bit
    // are kept.
    const uint8_t background = static_cast<uint8_t>((colour & BACKGROUND_COLOURS) << 4);
    crt.text_attribute = static_cast<uint8_t>((crt.text_attribute & ~BACKGROUND_BITS) | background);
}

void goto_xy(Crt& crt, int x, int y) {
    const TextWindow& w = crt.window;
    // x and y count from 1 inside the window; a position outside it leaves the cursor where it is.
    if (x < 1 || y < 1 || x > w.right - w.left + 1 || y > w.bottom - w.top + 1) return;
    place_cursor(crt, {static_cast<uint8_t>(w.left + x - 1), static_cast<uint8_t>(w.top + y - 1)});
}

int where_x(Crt& crt) {
    // The cursor is not pulled into the window here, so one left of it gives a value below 1:
    // column 5 with left edge 10 gives -4.
    return read_cursor(crt).column - crt.window.left + 1;
}

int where_y(Crt& crt) {
    return read_cursor(crt).row - crt.window.top + 1;
}

void clear_window(Crt& crt) {
    const TextWindow& w = crt.window;
    scroll_up(crt, 0, w.left, w.top, w.right, w.bottom);
    place_cursor(crt, {w.left, w.top});
}

void clear_to_end_of_line(Crt& crt) {
    const Cursor c = cursor_in_window(crt);
    // A one-row area with 0 rows to scroll is blanked from the cursor to the right edge; the
    // cursor does not move.
    scroll_up(crt, 0, c.column, c.row, crt.window.right, c.row);
}

void write_char(Crt& crt, uint8_t ch) {
    // ctrl_break_stop itself writes through write_text, which makes this same check; it clears the
    // flag first, so the stop does not call itself again.
    check_ctrl_break(crt);
    Cursor c = cursor_in_window(crt);
    put_char(crt, c, ch);
    place_cursor(crt, c);
}

// The break check and the cursor update are made once for the whole text, not for each character.
void write_text(Crt& crt, std::string_view cp437_text) {
    check_ctrl_break(crt);
    Cursor c = cursor_in_window(crt);
    for (char ch : cp437_text)
        put_char(crt, c, static_cast<uint8_t>(ch));
    place_cursor(crt, c);
}

void write_line_end(Crt& crt) {
    write_text(crt, "\r\n");
}

void write_integer(Crt& crt, int64_t value, int width) {
    write_text(crt, format_integer(value, width));
}

void write_real(Crt& crt, Real value, int width, int decimals) {
    write_text(crt, format_real(value, width, decimals));
}

void erase_previous_char(Crt& crt) {
    Cursor c = cursor_in_window(crt);
    const TextWindow& w = crt.window;
    if (c.column > w.left) {
        --c.column;
    } else if (c.row > w.top) {
        // Undoes the wrap of put_char: a character in the last column left the cursor at the start
        // of the next row, so its cell is at the right edge one row up.
        --c.row;
        c.column = w.right;
    } else {
        // At the window's top left there is no earlier cell; whatever has scrolled out cannot be
        // erased.
        return;
    }
    store_cell(crt, c, BLANK);
    place_cursor(crt, c);
}

}  // namespace crt
