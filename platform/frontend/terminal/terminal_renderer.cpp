/*
 * Turns a text screen or a picture into a Frame of terminal cells, and the difference between two
 * frames into escape sequences. Both compose functions check the terminal's size first, fall back
 * to the message frame when it is too small, and otherwise fill in a blank frame. A cell carries
 * its colour both as a PC index and as RGB, so the colour depth matters only once frame_update
 * asks for the bytes. Nothing is remembered between calls: the caller keeps the last frame sent
 * and passes it back as the one shown.
 */
#include "platform/frontend/terminal/terminal_renderer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/codepage/cp437.h"
#include "platform/video/text_palette.h"

namespace platform::terminal {

namespace {

// The ANSI colour number of each PC colour: the PC's order is blue-green-red, ANSI's
// red-green-blue.
constexpr int ANSI_OF_PC[8] = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr int PC_COLOUR_COUNT = 16;
constexpr int PC_BRIGHT = 8;
constexpr int SGR_FOREGROUND = 30, SGR_BRIGHT_FOREGROUND = 90;
constexpr int SGR_BACKGROUND = 40, SGR_BRIGHT_BACKGROUND = 100;

// A scan line number takes the low five bits of its byte; the bits above it in a cursor shape are
// dropped.
constexpr uint16_t SCAN_LINE_MASK = 0x1F;
constexpr int CGA_CELL_SCAN_LINES = 8;  // the scale of the BIOS cursor shape in colour modes
constexpr int MDA_CELL_SCAN_LINES = 14;
constexpr uint8_t ATTRIBUTE_BLINK = 0x80;

// The mouse driver's default software text pointer (screen mask 77FFh, cursor mask 7700h): the
// character stays, the attribute's colours are inverted, intensity and blink cleared.
constexpr uint8_t POINTER_SCREEN_MASK = 0x77;
constexpr uint8_t POINTER_CURSOR_MASK = 0x77;

// The PC's 4:3 screen on terminal cells about twice as tall as wide: 8 columns for 3 rows.
constexpr int PICTURE_COLUMNS_PER_3_ROWS = 8;
constexpr int PICTURE_ROWS_PER_8_COLUMNS = 3;
constexpr char32_t UPPER_HALF_BLOCK = U'\u2580';

constexpr int MESSAGE_WIDTH_MAX = 44;

constexpr const char* CLEAR_SCREEN = "\x1b[0m\x1b[2J";
constexpr const char* HIDE_CURSOR = "\x1b[?25l";
constexpr const char* SHOW_CURSOR = "\x1b[?25h";

uint32_t packed(Rgb c) {
    return uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b;
}
int red(uint32_t rgb) {
    return static_cast<int>(rgb >> 16 & 0xFF);
}
int green(uint32_t rgb) {
    return static_cast<int>(rgb >> 8 & 0xFF);
}
int blue(uint32_t rgb) {
    return static_cast<int>(rgb & 0xFF);
}

// Picks the smallest squared RGB distance; on a tie the lower index stays, as only a strictly
// smaller distance replaces it. The result keeps the exact colour beside the index, so 24-bit
// output loses nothing.
CellColour nearest_pc_colour(int r, int g, int b) {
    int best = 0, best_distance = -1;
    for (int i = 0; i < PC_COLOUR_COUNT; ++i) {
        const Rgb c = pc_colour(i);
        const int dr = r - c.r, dg = g - c.g, db = b - c.b;
        const int distance = dr * dr + dg * dg + db * db;
        if (best_distance < 0 || distance < best_distance) {
            best = i;
            best_distance = distance;
        }
    }
    return {static_cast<uint8_t>(best), uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b)};
}

// Two cells in the terminal's own colours match whatever their other fields hold, because
// sgr_sequence gives a bare reset for both.
bool same_colours(const TerminalCell& a, const TerminalCell& b) {
    if (a.terminal_colours || b.terminal_colours) return a.terminal_colours == b.terminal_colours;
    return a.foreground == b.foreground && a.background == b.background &&
           a.underline == b.underline;
}

void append_number(std::string& out, int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", n);
    out += buf;
}

// The low three bits choose the hue and index 8 and up the bright range: foreground 9 gives 90 + 4
// = 94, background 4 gives 40 + 1 = 41.
void append_ansi(std::string& out, const CellColour& c, int normal, int bright) {
    append_number(out, (c.index >= PC_BRIGHT ? bright : normal) + ANSI_OF_PC[c.index & 7]);
}

void append_rgb(std::string& out, const char* introducer, uint32_t rgb) {
    out += introducer;
    append_number(out, red(rgb));
    out += ';';
    append_number(out, green(rgb));
    out += ';';
    append_number(out, blue(rgb));
}

// Takes positions from 0 while the terminal counts from 1, and leaves out parameters that default
// to 1: (0, 0) gives ESC[H, (4, 0) gives ESC[5H and (0, 7) gives ESC[1;8H.
void append_move(std::string& out, int row, int column) {
    out += "\x1b[";
    if (row > 0 || column > 0) append_number(out, row + 1);
    if (column > 0) {
        out += ';';
        append_number(out, column + 1);
    }
    out += 'H';
}

// The enum's values are the sequence's own parameters, so they must not be renumbered.
void append_cursor_style(std::string& out, CursorStyle style) {
    out += "\x1b[";
    append_number(out, static_cast<int>(style));
    out += " q";
}

// Fills each line with as many words as fit; runs of spaces count as one. The width must be at
// least 1, since the loop that cuts long words would otherwise remove nothing and never end.
std::vector<std::string> wrap_words(const std::string& text, int width) {
    std::vector<std::string> lines;
    std::string line, word;
    const auto flush_word = [&] {
        if (word.empty()) return;
        // The 1 is the joining space: at width 10, "The PC" and "screen" need 6 + 1 + 6 = 13, so a
        // new line starts.
        if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > width) {
            lines.push_back(line);
            line.clear();
        }
        // A word wider than a line is cut: at width 5, "characters;" gives "chara" and "cters",
        // and ";" begins the next line.
        while (static_cast<int>(word.size()) > width) {
            if (!line.empty()) lines.push_back(line);
            lines.push_back(word.substr(0, static_cast<size_t>(width)));
            word.erase(0, static_cast<size_t>(width));
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
        word.clear();
    };
    for (char c : text) {
        if (c == ' ')
            flush_word();
        else
            word.push_back(c);
    }
    // The last word has no space after it to flush it.
    flush_word();
    if (!line.empty()) lines.push_back(line);
    return lines;
}

}  // namespace

// A null pointer counts as no claim to 24-bit colour; the two accepted values must match exactly,
// including case.
ColourDepth colour_depth_from_colorterm(const char* colorterm) {
    if (!colorterm) return ColourDepth::Ansi16;
    return std::strcmp(colorterm, "truecolor") == 0 || std::strcmp(colorterm, "24bit") == 0
               ? ColourDepth::TrueColour
               : ColourDepth::Ansi16;
}

bool fits_pc_screen(TerminalSize size) {
    return size.columns >= SCREEN_COLUMNS && size.rows >= SCREEN_ROWS;
}

CellColour pc_cell_colour(int index) {
    return {static_cast<uint8_t>(index & 15), packed(pc_colour(index))};
}

Frame blank_frame(TerminalSize size) {
    Frame f;
    // Negative sizes become 0, so the cell count cannot turn into a huge unsigned number.
    f.size = {std::max(size.columns, 0), std::max(size.rows, 0)};
    f.cells.assign(static_cast<size_t>(f.size.columns * f.size.rows), TerminalCell{});
    return f;
}

TerminalCell text_cell(uint8_t character, uint8_t attribute, bool monochrome, bool blink_on) {
    const CellColours c = cell_colours(attribute, monochrome);
    TerminalCell cell;
    cell.terminal_colours = false;
    cell.foreground = pc_cell_colour(c.foreground_index);
    cell.background = pc_cell_colour(c.background_index);
    // Hiding replaces the glyph with a space and drops the underline, but the background stays, so
    // a blinking cell keeps its coloured box in the off phase.
    const bool hidden = c.invisible || (c.blink && !blink_on);
    cell.underline = c.underline && !hidden;
    cell.glyph = hidden ? U' ' : cp437_to_unicode(character);
    return cell;
}

// The high byte is the first scan line, the low byte the last. In a colour mode 0607h covers 2 of
// 8 lines and gives an underline, 0007h covers all 8 and gives a block; an end before the start
// counts as no lines.
CursorStyle cursor_style_for_shape(uint16_t cursor_shape, bool monochrome) {
    const int start = cursor_shape >> 8 & SCAN_LINE_MASK, end = cursor_shape & SCAN_LINE_MASK;
    const int lines = end >= start ? end - start + 1 : 0;
    const int cell_lines = monochrome ? MDA_CELL_SCAN_LINES : CGA_CELL_SCAN_LINES;
    return lines * 2 >= cell_lines ? CursorStyle::BlinkingBlock : CursorStyle::BlinkingUnderline;
}

bool screen_blinks(const TextScreen& screen) {
    if (!screen.text || !screen.signal_on) return false;
    for (int row = 0; row < SCREEN_ROWS; ++row) {
        for (int column = 0; column < screen.columns; ++column) {
            if (screen.attributes[row][column] & ATTRIBUTE_BLINK) return true;
        }
    }
    return false;
}

Frame compose_text_frame(const TextScreen& screen, TerminalSize size, bool blink_on) {
    if (!fits_pc_screen(size)) return small_terminal_frame(size);
    Frame f = blank_frame(size);
    if (!screen.signal_on) {
        // Black on black in PC colours, so the dark screen stays distinct from the terminal's own
        // background around it. The frame's cursor keeps its default and is hidden.
        const TerminalCell dark = text_cell(' ', 0x00, false, true);
        for (int row = 0; row < SCREEN_ROWS; ++row) {
            for (int column = 0; column < SCREEN_COLUMNS; ++column)
                f.at(row, column) = dark;
        }
        return f;
    }
    const bool pointer_shown = screen.pointer_state == 0;
    const bool software_pointer = pointer_shown && !screen.pointer_is_hardware_cursor;
    for (int row = 0; row < SCREEN_ROWS; ++row) {
        for (int column = 0; column < SCREEN_COLUMNS; ++column) {
            uint8_t attribute = screen.attributes[row][column];
            // The masks work on the attribute before it is turned into colours: 1Eh becomes 16h,
            // then 61h. Bit 7 ends up clear, so the cell under the pointer does not blink.
            if (software_pointer && row == screen.pointer_row && column == screen.pointer_column)
                attribute =
                    static_cast<uint8_t>((attribute & POINTER_SCREEN_MASK) ^ POINTER_CURSOR_MASK);
            f.at(row, column) =
                text_cell(screen.characters[row][column], attribute, screen.monochrome, blink_on);
        }
    }
    // As the pointer, the cursor is shown even if cursor_visible is off, and its shape is ignored.
    if (pointer_shown && screen.pointer_is_hardware_cursor) {
        f.cursor = {true, screen.pointer_row, screen.pointer_column, CursorStyle::BlinkingBlock};
    } else {
        // A cursor outside the screen's columns and rows is hidden, since a larger terminal would
        // have real cells there.
        const bool on_screen = screen.cursor_row >= 0 && screen.cursor_row < SCREEN_ROWS &&
                               screen.cursor_column >= 0 && screen.cursor_column < screen.columns;
        f.cursor = {screen.cursor_visible && on_screen, screen.cursor_row, screen.cursor_column,
                    cursor_style_for_shape(screen.cursor_shape, screen.monochrome)};
    }
    return f;
}

Frame compose_picture_frame(const RgbImage& image, TerminalSize size) {
    if (!fits_pc_screen(size)) return small_terminal_frame(size);
    Frame f = blank_frame(size);
    if (image.width <= 0 || image.height <= 0) return f;
    // The tighter dimension decides. At 80 x 25 the height allows 25 * 8 / 3 = 66 columns, so the
    // picture takes 66 x 25; at 80 x 40 the width limits it to 80 x 30. Adding half the divisor
    // rounds the row count to the nearest.
    const int columns =
        std::min(size.columns, size.rows * PICTURE_COLUMNS_PER_3_ROWS / PICTURE_ROWS_PER_8_COLUMNS);
    const int rows = std::min(
        size.rows, (columns * PICTURE_ROWS_PER_8_COLUMNS + PICTURE_COLUMNS_PER_3_ROWS / 2) /
                       PICTURE_COLUMNS_PER_3_ROWS);
    const int dots_high = rows * 2;
    // Each dot is the mean of the image's pixels that fall into it.
    const auto dot = [&](int x, int y) {
        // A dot covers at least one pixel, so an image smaller than the dot grid repeats pixels
        // and the division by n is never by zero. With 320 pixels on 66 columns, dot 1 averages
        // pixels 4 to 8.
        const int x0 = x * image.width / columns,
                  x1 = std::max(x0 + 1, (x + 1) * image.width / columns);
        const int y0 = y * image.height / dots_high,
                  y1 = std::max(y0 + 1, (y + 1) * image.height / dots_high);
        long sum[3] = {0, 0, 0};
        for (int py = y0; py < y1; ++py) {
            // Pixels are three bytes each, with no padding between rows.
            const uint8_t* p = &image.pixels[static_cast<size_t>((py * image.width + x0) * 3)];
            for (int px = x0; px < x1; ++px, p += 3) {
                sum[0] += p[0];
                sum[1] += p[1];
                sum[2] += p[2];
            }
        }
        const long n = long{x1 - x0} * (y1 - y0);
        return nearest_pc_colour(static_cast<int>(sum[0] / n), static_cast<int>(sum[1] / n),
                                 static_cast<int>(sum[2] / n));
    };
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            TerminalCell& cell = f.at(row, column);
            cell.terminal_colours = false;
            cell.glyph = UPPER_HALF_BLOCK;
            // The half block's ink is the upper dot and its background the lower one, so cell row
            // r shows dot rows 2r and 2r + 1.
            cell.foreground = dot(column, row * 2);
            cell.background = dot(column, row * 2 + 1);
        }
    }
    return f;
}

Frame small_terminal_frame(TerminalSize size) {
    Frame f = blank_frame(size);
    // Besides having no cells to write, an empty terminal would give wrap_words a width of 0.
    if (size.columns <= 0 || size.rows <= 0) return f;
    const std::string text = "The PC screen needs a terminal of " + std::to_string(SCREEN_COLUMNS) +
                             " x " + std::to_string(SCREEN_ROWS) + " characters; this one has " +
                             std::to_string(size.columns) + " x " + std::to_string(size.rows) +
                             ". Enlarge it to go on (Ctrl+\\ ends the programs).";
    const int width = std::min(size.columns, MESSAGE_WIDTH_MAX);
    const std::vector<std::string> lines = wrap_words(text, width);
    // Lines that do not fit the height are cut from the end. Three lines on 20 rows start at row
    // (20 - 3) / 2 = 8. No line is wider than the terminal, so the left margin is never negative.
    const int shown = std::min(static_cast<int>(lines.size()), size.rows);
    const int top = (size.rows - shown) / 2;
    for (int i = 0; i < shown; ++i) {
        const std::string& line = lines[static_cast<size_t>(i)];
        const int left = (size.columns - static_cast<int>(line.size())) / 2;
        for (size_t k = 0; k < line.size(); ++k)
            f.at(top + i, left + static_cast<int>(k)).glyph = static_cast<unsigned char>(line[k]);
    }
    return f;
}

// Because each sequence begins with a reset, nothing carries over from the cell before and
// underline needs no code to end it. PC colour 15 on 1 gives ESC[0;97;44m in 16 colours.
std::string sgr_sequence(const TerminalCell& cell, ColourDepth depth) {
    if (cell.terminal_colours) return "\x1b[0m";
    std::string out = "\x1b[0;";
    if (depth == ColourDepth::TrueColour) {
        append_rgb(out, "38;2;", cell.foreground.rgb);
        append_rgb(out, ";48;2;", cell.background.rgb);
    } else {
        append_ansi(out, cell.foreground, SGR_FOREGROUND, SGR_BRIGHT_FOREGROUND);
        out += ';';
        append_ansi(out, cell.background, SGR_BACKGROUND, SGR_BRIGHT_BACKGROUND);
    }
    if (cell.underline) out += ";4";
    out += 'm';
    return out;
}

// The shown frame must match what the terminal really displays, as cells equal in both are
// skipped. Two equal frames give an empty string.
std::string frame_update(const Frame* shown, const Frame& next, ColourDepth depth) {
    const bool full = !shown || !(shown->size == next.size);
    std::string out;
    // Follows the terminal's cursor through the output, so that hide and show are sent only on a
    // change.
    bool cursor_hidden = full || !shown->cursor.visible;
    // Where the terminal's cursor is and which colours it writes with (-1: not known).
    int row_at = -1, column_at = -1;
    // Null means the current colours are unknown, which makes the first changed cell send its own.
    // Later it points into the next frame, which outlives the loop.
    const TerminalCell* colours = nullptr;
    const TerminalCell blank;
    if (full) {
        out += HIDE_CURSOR;
        out += CLEAR_SCREEN;
        // The clear sequence also resets the colours, leaving the terminal in the state of a
        // default cell.
        colours = &blank;
    }
    bool wrote = false;
    for (int row = 0; row < next.size.rows; ++row) {
        for (int column = 0; column < next.size.columns; ++column) {
            const TerminalCell& cell = next.at(row, column);
            // After a clear the terminal holds blanks, so a full redraw still skips blank cells.
            if (cell == (full ? blank : shown->at(row, column))) continue;
            if (!cursor_hidden) {
                out += HIDE_CURSOR;
                cursor_hidden = true;
            }
            // Writing a character moves the cursor one column on, so a run of changed neighbours
            // needs a single move.
            if (row != row_at || column != column_at) append_move(out, row, column);
            if (!colours || !same_colours(*colours, cell)) out += sgr_sequence(cell, depth);
            colours = &cell;
            append_utf8(out, cell.glyph);
            wrote = true;
            row_at = row;
            column_at = column + 1;
            // At the last column the terminal may hold the cursor there or wrap: do not rely on it.
            if (column_at >= next.size.columns) row_at = -1;
        }
    }
    const CursorState& cursor = next.cursor;
    if (cursor.visible) {
        // Writing cells leaves the cursor after the last one, so it must be put back even if its
        // own position is the same in both frames.
        const bool moved = full || wrote || !shown->cursor.visible ||
                           shown->cursor.row != cursor.row || shown->cursor.column != cursor.column;
        if (moved) append_move(out, cursor.row, cursor.column);
        if (full || !shown->cursor.visible || shown->cursor.style != cursor.style)
            append_cursor_style(out, cursor.style);
        // Shown last, once place and style are set, so it does not flash elsewhere.
        if (cursor_hidden) out += SHOW_CURSOR;
    } else if (!cursor_hidden) {
        out += HIDE_CURSOR;
    }
    return out;
}

}  // namespace platform::terminal
