/*
 * Builds frames of terminal cells from a PC text screen or a picture, and turns the difference
 * between two frames into the bytes to send. The composing functions centre the PC screen on the
 * terminal and give a message frame when it is too small. A cell's colour is held as a PC index,
 * an RGB value and a palette number at once, so the colour depth matters only when sgr_sequence
 * writes it. frame_update keeps no state between calls: the caller passes the frame that the
 * terminal shows now, or null when that is not known.
 */
#include "platform/frontend/terminal/terminal_renderer.h"

#include <algorithm>
#include <array>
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
// Colour indexes from here up are the bright ones; the low three bits pick the entry in
// ANSI_OF_PC.
constexpr int PC_BRIGHT = 8;
constexpr int SGR_FOREGROUND = 30, SGR_BRIGHT_FOREGROUND = 90;
constexpr int SGR_BACKGROUND = 40, SGR_BRIGHT_BACKGROUND = 100;

// The cursor shape holds the start line in its high byte and the end line in its low byte; five
// bits of each count.
constexpr uint16_t SCAN_LINE_MASK = 0x1F;
constexpr int CGA_CELL_SCAN_LINES = 8;  // the scale of the BIOS cursor shape in colour modes
constexpr int MDA_CELL_SCAN_LINES = 14;
constexpr uint8_t ATTRIBUTE_BLINK = 0x80;

// The mouse driver's default software text pointer (screen mask 77FFh, cursor mask 7700h): the
// character stays, the attribute's colours are inverted, intensity and blink cleared.
constexpr uint8_t POINTER_SCREEN_MASK = 0x77;
// Attribute 1Eh (yellow on blue) becomes (1Eh & 77h) ^ 77h = 16h ^ 77h = 61h.
constexpr uint8_t POINTER_CURSOR_MASK = 0x77;

// The PC's 4:3 screen on terminal cells about twice as tall as wide: 8 columns for 3 rows.
constexpr int PICTURE_COLUMNS_PER_3_ROWS = 8;
constexpr int PICTURE_ROWS_PER_8_COLUMNS = 3;
constexpr int SCREEN_ASPECT_WIDTH = 4, SCREEN_ASPECT_HEIGHT = 3;
constexpr int DRIVER_UNITS_PER_CELL = 8;  // the mouse driver's positions in the 80 x 25 modes

// The xterm palette beyond the terminal's own 16: a 6 x 6 x 6 cube, then 24 greys.
constexpr int PALETTE_CUBE_FIRST = 16, PALETTE_GREY_FIRST = 232, PALETTE_SIZE = 256;
constexpr int PALETTE_CUBE_LEVELS[6] = {0, 95, 135, 175, 215, 255};
constexpr int PALETTE_GREY_BASE = 8, PALETTE_GREY_STEP = 10;

constexpr int MESSAGE_WIDTH_MAX = 44;

constexpr const char* SGR_RESET = "\x1b[0m";
constexpr const char* KITTY_DELETE_IMAGES = "\x1b_Ga=d\x1b\\";

// Red goes to bits 16-23, green to 8-15 and blue to 0-7, the order that red, green and blue below
// take apart again.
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

// The squared distance, without the root, as it is only compared. Its largest value is 3 x 255 x
// 255 = 195075.
int distance(uint32_t a, uint32_t b) {
    const int dr = red(a) - red(b), dg = green(a) - green(b), db = blue(a) - blue(b);
    return dr * dr + dg * dg + db * db;
}

// A best_distance of -1 means that nothing has been tried yet. The strict comparison keeps the
// lowest index when two colours are equally near.
uint8_t nearest_pc_index(uint32_t rgb) {
    int best = 0, best_distance = -1;
    for (int i = 0; i < PC_COLOUR_COUNT; ++i) {
        const int d = distance(rgb, packed(pc_colour(i)));
        if (best_distance < 0 || d < best_distance) {
            best = i;
            best_distance = d;
        }
    }
    return static_cast<uint8_t>(best);
}

// Perceived brightness, for a terminal without colours.
int luminance(uint32_t rgb) {
    // The weights add up to 1000 and the sum is not divided, so white gives 255000; use it for
    // comparing only.
    return 299 * red(rgb) + 587 * green(rgb) + 114 * blue(rgb);
}

// Tells whether one SGR sequence serves both cells; the glyph does not count. Cells in the
// terminal's own colours match whatever their colour fields hold.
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

// For the foreground, PC colour 12 (bright red) gives 90 + ANSI_OF_PC[4] = 91, and colour 1 (blue)
// gives 30 + 4 = 34.
void append_ansi(std::string& out, const CellColour& c, int normal, int bright) {
    append_number(out, (c.index >= PC_BRIGHT ? bright : normal) + ANSI_OF_PC[c.index & 7]);
}

// The introducer brings its own separators, as in "38;5;" and ";48;5;", so that the background can
// follow the foreground directly.
void append_palette(std::string& out, const char* introducer, const CellColour& c) {
    out += introducer;
    append_number(out, c.palette);
}

void append_rgb(std::string& out, const char* introducer, uint32_t rgb) {
    out += introducer;
    append_number(out, red(rgb));
    out += ';';
    append_number(out, green(rgb));
    out += ';';
    append_number(out, blue(rgb));
}

// Rows and columns count from 0 here and from 1 in the sequence. Parameters equal to 1 are left
// out where they can be: (0, 0) gives ESC[H, (4, 0) gives ESC[5H and (0, 9) gives ESC[1;10H.
void append_move(std::string& out, int row, int column, const TerminalCodes& codes) {
    if (codes.cursor_address) {
        out += codes.cursor_address(row, column);
        return;
    }
    out += "\x1b[";
    if (row > 0 || column > 0) append_number(out, row + 1);
    if (column > 0) {
        out += ';';
        append_number(out, column + 1);
    }
    out += 'H';
}

// The enum's value is sent as it stands, so the values of CursorStyle must remain the style
// numbers of this sequence.
void append_cursor_style(std::string& out, CursorStyle style) {
    out += "\x1b[";
    append_number(out, static_cast<int>(style));
    out += " q";
}

// Fills each line with as many words as fit. Width is counted in bytes, which equals cells for
// ASCII text only, and must be at least 1, or the cutting of long words would not end.
std::vector<std::string> wrap_words(const std::string& text, int width) {
    std::vector<std::string> lines;
    std::string line, word;
    const auto flush_word = [&] {
        if (word.empty()) return;
        if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > width) {
            lines.push_back(line);
            line.clear();
        }
        // A word longer than a whole line is cut: at width 4 "terminal" puts out "term" and keeps
        // "inal" to start the next line.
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

bool fits_pc_screen(TerminalSize size) {
    return size.columns >= SCREEN_COLUMNS && size.rows >= SCREEN_ROWS;
}

// The table is built at the first call, so the search through the palette runs once for each PC
// colour and not for each cell drawn. Only the low four bits of the index count.
CellColour pc_cell_colour(int index) {
    static const std::array<CellColour, PC_COLOUR_COUNT> colours = [] {
        std::array<CellColour, PC_COLOUR_COUNT> all{};
        for (int i = 0; i < PC_COLOUR_COUNT; ++i) {
            const uint32_t rgb = packed(pc_colour(i));
            all[static_cast<size_t>(i)] = {static_cast<uint8_t>(i), rgb,
                                           nearest_palette_colour(rgb)};
        }
        return all;
    }();
    return colours[static_cast<size_t>(index & 15)];
}

// Index 196 is cube entry 180: 180 / 36 = 5, 30 % 6 = 0 and 180 % 6 = 0, so FF0000h. The greys run
// from 8 at index 232 to 8 + 10 x 23 = 238 at index 255.
uint32_t palette_rgb(int index) {
    if (index >= PALETTE_GREY_FIRST) {
        const auto grey = static_cast<uint32_t>(PALETTE_GREY_BASE +
                                                PALETTE_GREY_STEP * (index - PALETTE_GREY_FIRST));
        return grey << 16 | grey << 8 | grey;
    }
    if (index < PALETTE_CUBE_FIRST) return packed(pc_colour(index));  // the terminal's own
    const int cube = index - PALETTE_CUBE_FIRST;
    return static_cast<uint32_t>(PALETTE_CUBE_LEVELS[cube / 36]) << 16 |
           static_cast<uint32_t>(PALETTE_CUBE_LEVELS[cube / 6 % 6]) << 8 |
           static_cast<uint32_t>(PALETTE_CUBE_LEVELS[cube % 6]);
}

// The search starts at 16 because a terminal may show the first 16 entries in colours of its
// user's choice. On a tie the lower index wins, so a cube colour goes before a grey.
uint8_t nearest_palette_colour(uint32_t rgb) {
    int best = PALETTE_CUBE_FIRST, best_distance = -1;
    for (int i = PALETTE_CUBE_FIRST; i < PALETTE_SIZE; ++i) {
        const int d = distance(rgb, palette_rgb(i));
        if (best_distance < 0 || d < best_distance) {
            best = i;
            best_distance = d;
        }
    }
    return static_cast<uint8_t>(best);
}

// Searches both the PC colours and the fixed palette on each call; for a colour known by its PC
// index pc_cell_colour has the result ready.
CellColour cell_colour_of_rgb(uint32_t rgb) {
    return {nearest_pc_index(rgb), rgb, nearest_palette_colour(rgb)};
}

// Negative sizes become 0, so that the cell count cannot turn into a huge unsigned number. The
// size in pixels is not taken over, so it plays no part when frame_update compares sizes.
Frame blank_frame(TerminalSize size) {
    Frame f;
    f.size = {std::max(size.columns, 0), std::max(size.rows, 0)};
    f.cells.assign(static_cast<size_t>(f.size.columns * f.size.rows), TerminalCell{});
    return f;
}

// An invisible character, or a blinking one in its off phase, becomes a space without underline
// but keeps its background.
TerminalCell text_cell(uint8_t character, uint8_t attribute, bool monochrome, bool blink_on) {
    const CellColours c = cell_colours(attribute, monochrome);
    TerminalCell cell;
    cell.terminal_colours = false;
    cell.foreground = pc_cell_colour(c.foreground_index);
    cell.background = pc_cell_colour(c.background_index);
    const bool hidden = c.invisible || (c.blink && !blink_on);
    cell.underline = c.underline && !hidden;
    cell.glyph = hidden ? U' ' : cp437_to_unicode(character);
    return cell;
}

// The cursor is a block when it covers at least half of the cell: 4 of 8 lines in colour, 7 of 14
// in monochrome. 0607h covers 2 lines and gives the underline, 0007h covers 8 and gives the block.
// An end before the start counts as 0 lines, hence the underline.
CursorStyle cursor_style_for_shape(uint16_t cursor_shape, bool monochrome) {
    const int start = cursor_shape >> 8 & SCAN_LINE_MASK, end = cursor_shape & SCAN_LINE_MASK;
    const int lines = end >= start ? end - start + 1 : 0;
    const int cell_lines = monochrome ? MDA_CELL_SCAN_LINES : CGA_CELL_SCAN_LINES;
    return lines * 2 >= cell_lines ? CursorStyle::BlinkingBlock : CursorStyle::BlinkingUnderline;
}

// Looks for a set blink bit in the columns in use and stops at the first. A graphics mode or a
// screen without signal gives false.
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
    // A terminal of 100 x 30 gets the screen at row 2, column 10. An odd spare row or column falls
    // to the bottom or the right.
    f.screen = {(size.rows - SCREEN_ROWS) / 2, (size.columns - SCREEN_COLUMNS) / 2, SCREEN_ROWS,
                SCREEN_COLUMNS};
    const int top = f.screen.top, left = f.screen.left;
    // The dark screen is written as black cells, since the blank cells around it take the
    // terminal's own background. Returning here also leaves the frame's cursor at its default.
    if (!screen.signal_on) {
        const TerminalCell dark = text_cell(' ', 0x00, false, true);
        for (int row = 0; row < SCREEN_ROWS; ++row) {
            for (int column = 0; column < SCREEN_COLUMNS; ++column)
                f.at(top + row, left + column) = dark;
        }
        return f;
    }
    // The mouse pointer shows at state 0 alone, and then either as a cell with changed colours or
    // as the terminal's cursor.
    const bool pointer_shown = screen.pointer_state == 0;
    const bool software_pointer = pointer_shown && !screen.pointer_is_hardware_cursor;
    for (int row = 0; row < SCREEN_ROWS; ++row) {
        for (int column = 0; column < SCREEN_COLUMNS; ++column) {
            uint8_t attribute = screen.attributes[row][column];
            if (software_pointer && row == screen.pointer_row && column == screen.pointer_column)
                attribute =
                    static_cast<uint8_t>((attribute & POINTER_SCREEN_MASK) ^ POINTER_CURSOR_MASK);
            f.at(top + row, left + column) =
                text_cell(screen.characters[row][column], attribute, screen.monochrome, blink_on);
        }
    }
    // The terminal has one cursor, so a pointer drawn as the hardware cursor takes the place of
    // the program's text cursor.
    if (pointer_shown && screen.pointer_is_hardware_cursor) {
        f.cursor = {true, top + screen.pointer_row, left + screen.pointer_column,
                    CursorStyle::BlinkingBlock};
    } else {
        // A cursor outside the columns in use is hidden, so that it does not land in the border or
        // outside the terminal.
        const bool on_screen = screen.cursor_row >= 0 && screen.cursor_row < SCREEN_ROWS &&
                               screen.cursor_column >= 0 && screen.cursor_column < screen.columns;
        f.cursor = {screen.cursor_visible && on_screen, top + screen.cursor_row,
                    left + screen.cursor_column,
                    cursor_style_for_shape(screen.cursor_shape, screen.monochrome)};
    }
    return f;
}

// Finds the largest centred 4:3 box, in whole cells. With 80 x 25 cells in 640 x 400 pixels a cell
// is 8 x 16; the height allows 400 x 4 / 3 = 533 pixels of width, so 66 columns, and their 396
// pixels of height round to 25 rows. For sixels the last row stays free, as an image that reaches
// it can scroll the terminal.
CellBox picture_box(TerminalSize size, PictureMode mode) {
    const int rows_free = mode == PictureMode::Sixel ? size.rows - 1 : size.rows;
    if (size.columns <= 0 || rows_free <= 0) return {};
    int columns = 0, rows = 0;
    if (size.width_px > 0 && size.height_px > 0) {
        const long cell_width = size.width_px / size.columns,
                   cell_height = size.height_px / size.rows;
        if (cell_width > 0 && cell_height > 0) {
            const long width_px =
                std::min(long{size.columns} * cell_width,
                         rows_free * cell_height * SCREEN_ASPECT_WIDTH / SCREEN_ASPECT_HEIGHT);
            columns = static_cast<int>(width_px / cell_width);
            const long height_px =
                long{columns} * cell_width * SCREEN_ASPECT_HEIGHT / SCREEN_ASPECT_WIDTH;
            rows = static_cast<int>(
                std::min<long>(rows_free, (height_px + cell_height / 2) / cell_height));
        }
    }
    // Without usable pixel sizes the 8 to 3 rule decides: 120 x 30 cells give 30 x 8 / 3 = 80
    // columns and (240 + 4) / 8 = 30 rows. Adding 4 before dividing by 8 rounds to the nearest
    // row.
    if (columns <= 0 || rows <= 0) {
        columns = std::min(size.columns,
                           rows_free * PICTURE_COLUMNS_PER_3_ROWS / PICTURE_ROWS_PER_8_COLUMNS);
        rows = std::min(rows_free,
                        (columns * PICTURE_ROWS_PER_8_COLUMNS + PICTURE_COLUMNS_PER_3_ROWS / 2) /
                            PICTURE_COLUMNS_PER_3_ROWS);
    }
    // Centred within rows_free, so the row kept back for sixels stays below the box.
    return {(rows_free - rows) / 2, (size.columns - columns) / 2, rows, columns};
}

// The box must lie within the terminal, as picture_box makes it, because the cells are copied to
// its place without a further check.
Frame compose_picture_frame(TerminalSize size, const CellBox& box,
                            const std::vector<TerminalCell>& cells, const std::string& image) {
    if (!fits_pc_screen(size)) return small_terminal_frame(size);
    Frame f = blank_frame(size);
    f.screen = box;
    f.image = image;
    // A picture in pixels comes with no cells; the frame then stays blank below the image.
    if (cells.size() != static_cast<size_t>(box.rows * box.columns)) return f;
    for (int row = 0; row < box.rows; ++row) {
        for (int column = 0; column < box.columns; ++column)
            f.at(box.top + row, box.left + column) =
                cells[static_cast<size_t>(row * box.columns + column)];
    }
    return f;
}

// Maps a terminal cell back to the mouse driver's units. In a box of 66 columns from column 7,
// column 40 gives (33 x 2 + 1) x 80 / 132 = 40, so position 320. Cells outside the box are held to
// its nearest edge; a frame without a box gives no position.
std::optional<DriverPosition> mouse_driver_position(const Frame& shown, int column, int row) {
    const CellBox& box = shown.screen;
    if (box.rows <= 0 || box.columns <= 0) return std::nullopt;
    // The PC cell under the middle of the terminal cell.
    const int pc_column = std::clamp(
        ((column - box.left) * 2 + 1) * SCREEN_COLUMNS / (box.columns * 2), 0, SCREEN_COLUMNS - 1);
    const int pc_row =
        std::clamp(((row - box.top) * 2 + 1) * SCREEN_ROWS / (box.rows * 2), 0, SCREEN_ROWS - 1);
    return DriverPosition{static_cast<uint16_t>(pc_column * DRIVER_UNITS_PER_CELL),
                          static_cast<uint16_t>(pc_row * DRIVER_UNITS_PER_CELL)};
}

Frame small_terminal_frame(TerminalSize size) {
    Frame f = blank_frame(size);
    if (size.columns <= 0 || size.rows <= 0) return f;
    const std::string text = "The PC screen needs a terminal of " + std::to_string(SCREEN_COLUMNS) +
                             " x " + std::to_string(SCREEN_ROWS) + " characters; this one has " +
                             std::to_string(size.columns) + " x " + std::to_string(size.rows) +
                             ". Enlarge it to go on (Ctrl+\\ ends the programs).";
    // At least 1 here, because empty sizes have returned above; wrap_words relies on it.
    const int width = std::min(size.columns, MESSAGE_WIDTH_MAX);
    const std::vector<std::string> lines = wrap_words(text, width);
    // On a very low terminal the lines that do not fit are dropped from the end of the message.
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

// Each sequence starts by resetting all attributes, so bold, underline or reverse video from the
// cell before cannot carry over. Yellow on blue (14 on 1) in 16 colours gives ESC[0;93;44m.
std::string sgr_sequence(const TerminalCell& cell, const TerminalCodes& codes) {
    if (cell.terminal_colours) return codes.sgr_combined ? SGR_RESET : codes.attributes_off;
    std::string out = "\x1b[0;";
    switch (codes.colours) {
        case ColourDepth::TrueColour:
            append_rgb(out, "38;2;", cell.foreground.rgb);
            append_rgb(out, ";48;2;", cell.background.rgb);
            break;
        case ColourDepth::Palette256:
            append_palette(out, "38;5;", cell.foreground);
            append_palette(out, ";48;5;", cell.background);
            break;
        case ColourDepth::Ansi16:
            append_ansi(out, cell.foreground, SGR_FOREGROUND, SGR_BRIGHT_FOREGROUND);
            out += ';';
            append_ansi(out, cell.background, SGR_BACKGROUND, SGR_BRIGHT_BACKGROUND);
            break;
        case ColourDepth::Ansi8:
            // An 8-colour terminal shows a bold foreground bright; a bright background it
            // cannot show.
            if (cell.foreground.index >= PC_BRIGHT) out += "1;";
            // Masking with 7 drops the brightness: background 12 is sent as 41, the same as
            // background 4.
            append_number(out, SGR_FOREGROUND + ANSI_OF_PC[cell.foreground.index & 7]);
            out += ';';
            append_number(out, SGR_BACKGROUND + ANSI_OF_PC[cell.background.index & 7]);
            break;
        case ColourDepth::Monochrome: {
            // Light on dark as the terminal's own colours, dark on light in reverse video,
            // an intense foreground in bold.
            const bool reverse = luminance(cell.background.rgb) > luminance(cell.foreground.rgb);
            const bool bold = !reverse && cell.foreground.index >= PC_BRIGHT;
            const bool underline = cell.underline && !codes.underline.empty();
            // Without combined SGR the terminal's own strings are joined, attributes_off first, as
            // it would undo those before it.
            if (!codes.sgr_combined) {
                out = codes.attributes_off;
                if (bold) out += codes.bold;
                if (reverse) out += codes.reverse;
                if (underline) out += codes.underline;
                return out;
            }
            // Here the strings in codes only tell whether the terminal has the attribute; the
            // standard numbers are sent.
            out = "\x1b[0";
            if (bold && !codes.bold.empty()) out += ";1";
            if (underline) out += ";4";
            if (reverse && !codes.reverse.empty()) out += ";7";
            out += 'm';
            return out;
        }
    }
    // Reached by the colour depths alone, as the monochrome case has returned by now.
    if (cell.underline) out += ";4";
    out += 'm';
    return out;
}

// A full redraw is needed when nothing is known to be shown, or when the size or the image
// differs; otherwise only changed cells are sent, and equal frames give an empty string. shown may
// be null only while full is true, so each use of it below is guarded by full.
std::string frame_update(const Frame* shown, const Frame& next, const TerminalCodes& codes) {
    const bool full = !shown || !(shown->size == next.size) || shown->image != next.image;
    std::string out;
    // A full redraw starts by hiding the cursor, so it counts as hidden from the outset.
    bool cursor_hidden = full || !shown->cursor.visible;
    // Where the terminal's cursor is and which colours it writes with (-1: not known).
    int row_at = -1, column_at = -1;
    // Points at the cell written last, in next or blank, both of which outlive the loop; null
    // makes the first cell written send its colours.
    const TerminalCell* colours = nullptr;
    const TerminalCell blank;
    // A terminal that cannot clear its screen has every cell written.
    const bool write_every_cell = full && codes.clear_screen.empty();
    if (full) {
        out += codes.hide_cursor;
        // Kitty keeps its images apart from the cells: a clear leaves them. Without a shown
        // frame (after a resize) one may be there.
        if (codes.picture == PictureMode::Kitty && (!shown || !shown->image.empty()))
            out += KITTY_DELETE_IMAGES;
        out += codes.clear_screen;
        // From here the screen counts as blank cells in the terminal's own colours, so
        // clear_screen has to leave it that way.
        if (!write_every_cell) colours = &blank;
    }
    bool wrote = false;
    for (int row = 0; row < next.size.rows; ++row) {
        for (int column = 0; column < next.size.columns; ++column) {
            const TerminalCell& cell = next.at(row, column);
            // After a clear the comparison is with a blank cell, so empty parts of the frame cost
            // no output.
            if (!write_every_cell && cell == (full ? blank : shown->at(row, column))) continue;
            // Writing the bottom right cell would scroll such a terminal and shift the whole
            // picture, so that cell is left as it is.
            if (codes.last_cell_scrolls && row == next.size.rows - 1 &&
                column == next.size.columns - 1)
                continue;
            if (!cursor_hidden) {
                out += codes.hide_cursor;
                cursor_hidden = true;
            }
            // Writing a glyph moves the cursor one column on, so changed cells side by side need
            // one move for the run, and one colour sequence while their colours agree.
            if (row != row_at || column != column_at) append_move(out, row, column, codes);
            if (!colours || !same_colours(*colours, cell)) out += sgr_sequence(cell, codes);
            colours = &cell;
            append_utf8(out, cell.glyph);
            wrote = true;
            row_at = row;
            column_at = column + 1;
            // At the last column the terminal may hold the cursor there or wrap: do not rely on it.
            if (column_at >= next.size.columns) row_at = -1;
        }
    }
    // The image goes out after the cells, so that they do not overwrite it. An update that is not
    // full has the same image, which stays in place.
    if (full && !next.image.empty()) {
        append_move(out, next.screen.top, next.screen.left, codes);
        out += next.image;
        wrote = true;
    }
    const CursorState& cursor = next.cursor;
    if (cursor.visible) {
        // Writing cells or an image leaves the cursor elsewhere, so its place is sent again even
        // when the frame's cursor has not changed.
        const bool moved = full || wrote || !shown->cursor.visible ||
                           shown->cursor.row != cursor.row || shown->cursor.column != cursor.column;
        if (moved) append_move(out, cursor.row, cursor.column, codes);
        if (codes.xterm_extensions &&
            (full || !shown->cursor.visible || shown->cursor.style != cursor.style))
            append_cursor_style(out, cursor.style);
        // Shown again last, once its place and style are set, so it does not jump across the
        // screen during the update.
        if (cursor_hidden) out += codes.show_cursor;
    } else if (!cursor_hidden) {
        // The cursor was visible and no cell has been written, so nothing has hidden it yet.
        out += codes.hide_cursor;
    }
    return out;
}

}  // namespace platform::terminal
