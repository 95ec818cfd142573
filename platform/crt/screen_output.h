// The console library's screen: windows, colours, cursor, clearing and writing, through the
// video BIOS (mode, cursor, scrolling) and the text frame buffer (the characters written).
// Positions are columns and rows counted from 1, inside the current window unless said.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/crt/crt.h"

namespace crt {

// The start-up half of Crt's constructor: video mode, screen size, window and colours.
void start_screen(Crt& crt);

// Window(X1, Y1, X2, Y2) in screen columns and rows; a rectangle that does not fit the screen
// is ignored. The cursor goes to the window's (1, 1).
void set_window(Crt& crt, int x1, int y1, int x2, int y2);
// TextColor: 0-15, and 128 added for blinking.
void set_text_colour(Crt& crt, int colour);
// TextBackground: 0-7.
void set_text_background(Crt& crt, int colour);

// GotoXY: a position outside the window is ignored.
void goto_xy(Crt& crt, int x, int y);
int where_x(Crt& crt);
int where_y(Crt& crt);

// ClrScr: the window blank in the current colours, the cursor at its (1, 1).
void clear_window(Crt& crt);
// ClrEol: from the cursor to the window's right edge.
void clear_to_end_of_line(Crt& crt);

// Write: the characters at the cursor in the current colours. At the window's right edge
// writing goes on at column 1 of the next row; below the last row the window scrolls up by
// one row, the new row blank in the current colours. BEL sounds, BS steps back inside the
// row, CR goes to column 1 and LF to the next row.
void write_char(Crt& crt, uint8_t ch);
void write_text(Crt& crt, std::string_view cp437_text);
// WriteLn: CR and LF.
void write_line_end(Crt& crt);
// Write(value:width) and Write(value:width:decimals).
void write_integer(Crt& crt, int64_t value, int width = 0);
void write_real(Crt& crt, Real value, int width, int decimals);

// The line input's echo of a removed character: the cell before the cursor blanked and the
// cursor on it, back to the end of the row above when the cursor is at the window's left edge.
void erase_previous_char(Crt& crt);

}  // namespace crt
