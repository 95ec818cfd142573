/*
 * Edits a finished RGB picture in place, three bytes a pixel. In a text mode draw_text_overlays
 * goes through the cells first and then draws at most one cursor on top, so that recolouring finds
 * the rendered glyphs and not the cursor's bar. screen_blinks answers, without drawing, whether
 * the blink phase matters. The graphics arrow and the inversion do not depend on the picture's
 * size; set_pixel clips the arrow to it.
 */
#include "platform/frontend/window/window_overlay.h"

#include <cstddef>

#include "platform/video/text_palette.h"

namespace platform::window {

namespace {

constexpr int TEXT_IMAGE_WIDTH = 640, TEXT_IMAGE_HEIGHT = 400;
constexpr int CELL_HEIGHT = TEXT_IMAGE_HEIGHT / SCREEN_ROWS;
constexpr uint8_t ATTRIBUTE_BLINK = 0x80;
constexpr uint16_t SCAN_LINE_MASK = 0x1F;
constexpr int CGA_CELL_SCAN_LINES = 8;  // the scale of the BIOS cursor shape in colour modes
constexpr int MDA_CELL_SCAN_LINES = 14;
constexpr int UNDERLINE_CURSOR_TOP = 13, UNDERLINE_CURSOR_BOTTOM = 14;  // of the 16 lines
// The mouse driver's default software text pointer (screen mask 77FFh, cursor mask 7700h).
constexpr uint8_t POINTER_SCREEN_MASK = 0x77;
constexpr uint8_t POINTER_CURSOR_MASK = 0x77;
constexpr uint8_t FULL_INTENSITY = 0xFF;

// The arrow: '#' its outline, 'o' its inside, the tip at the top-left.
constexpr const char* ARROW[] = {
    "#          ", "##         ", "#o#        ", "#oo#       ", "#ooo#      ", "#oooo#     ",
    "#ooooo#    ", "#oooooo#   ", "#ooooooo#  ", "#oooooooo# ", "#ooooo#### ", "#oo#oo#    ",
    "#o# #oo#   ", "##  #oo#   ", "#    #oo#  ", "     #oo#  ", "      ##   ",
};
constexpr Rgb ARROW_OUTLINE{0, 0, 0}, ARROW_INSIDE{0xFF, 0xFF, 0xFF};

bool same_colour(const uint8_t* pixel, Rgb c) {
    return pixel[0] == c.r && pixel[1] == c.g && pixel[2] == c.b;
}

// Points outside are dropped, so an arrow near the right or bottom edge is cut off instead of
// running into the next row or past the buffer.
void set_pixel(RgbImage& image, int x, int y, Rgb c) {
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return;
    uint8_t* p = &image.pixels[(size_t(y) * image.width + x) * 3];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
}

struct CellBox {
    int x = 0, y = 0, width = 0;
};

// Cells are 8 pixels wide in 80 columns and 16 in 40; the column count must not be 0.
CellBox cell_box(const TextScreen& t, int row, int column) {
    const int width = TEXT_IMAGE_WIDTH / t.columns;
    return {column * width, row * CELL_HEIGHT, width};
}

// Draws both `top` and `bottom`, counted from the cell's first line.
void fill_lines(RgbImage& image, const CellBox& box, int top, int bottom, Rgb c) {
    for (int y = top; y <= bottom; ++y)
        for (int x = 0; x < box.width; ++x)
            set_pixel(image, box.x + x, box.y + y, c);
}

// The cell drawn again in other colours: its glyph's pixels are those of its foreground.
void recolour_cell(RgbImage& image, const CellBox& box, const CellColours& from,
                   const CellColours& to) {
    for (int y = 0; y < CELL_HEIGHT; ++y) {
        for (int x = 0; x < box.width; ++x) {
            const uint8_t* p = &image.pixels[(size_t(box.y + y) * image.width + box.x + x) * 3];
            // An invisible cell has no glyph to find by its colour, so it becomes plain new
            // background.
            const bool glyph = !from.invisible && same_colour(p, from.foreground);
            set_pixel(image, box.x + x, box.y + y, glyph ? to.foreground : to.background);
        }
    }
}

// The high byte holds the first scan line, the low byte the last. In colour, 0607h covers 2 lines,
// and 4 < 8 makes an underline; 0007h covers 8, and 16 >= 8 makes a block. An end before the start
// counts as no lines, hence an underline.
bool block_cursor(uint16_t shape, bool monochrome) {
    const int start = shape >> 8 & SCAN_LINE_MASK, end = shape & SCAN_LINE_MASK;
    const int lines = end >= start ? end - start + 1 : 0;
    return lines * 2 >= (monochrome ? MDA_CELL_SCAN_LINES : CGA_CELL_SCAN_LINES);
}

bool on_screen(const TextScreen& t, int row, int column) {
    return row >= 0 && row < SCREEN_ROWS && column >= 0 && column < t.columns;
}

void draw_cursor(RgbImage& image, const TextScreen& t, int row, int column, bool block,
                 uint8_t attribute) {
    const CellColours c = cell_colours(attribute, t.monochrome);
    const CellBox box = cell_box(t, row, column);
    if (block) {
        fill_lines(image, box, 0, CELL_HEIGHT - 1, c.foreground);
    } else {
        fill_lines(image, box, UNDERLINE_CURSOR_TOP, UNDERLINE_CURSOR_BOTTOM, c.foreground);
    }
}

}  // namespace

bool screen_blinks(const TextScreen& t) {
    if (!t.text || !t.signal_on) return false;
    const bool pointer_cursor = t.pointer_state == 0 && t.pointer_is_hardware_cursor;
    if (pointer_cursor || (t.cursor_visible && on_screen(t, t.cursor_row, t.cursor_column)))
        return true;
    // With no cursor to blink, a single cell with the attribute bit is enough.
    for (int row = 0; row < SCREEN_ROWS; ++row) {
        for (int column = 0; column < t.columns; ++column) {
            if (t.attributes[row][column] & ATTRIBUTE_BLINK) return true;
        }
    }
    return false;
}

void draw_text_overlays(RgbImage& image, const TextScreen& t, bool blink_on) {
    // The cell arithmetic is made for this picture size and divides by the column count, so any
    // other input leaves the picture as it is.
    if (!t.text || !t.signal_on || image.width != TEXT_IMAGE_WIDTH ||
        image.height != TEXT_IMAGE_HEIGHT || t.columns <= 0)
        return;
    const bool pointer_shown =
        t.pointer_state == 0 && on_screen(t, t.pointer_row, t.pointer_column);
    const bool software_pointer = pointer_shown && !t.pointer_is_hardware_cursor;
    for (int row = 0; row < SCREEN_ROWS; ++row) {
        for (int column = 0; column < t.columns; ++column) {
            const uint8_t attribute = t.attributes[row][column];
            const CellColours c = cell_colours(attribute, t.monochrome);
            const CellBox box = cell_box(t, row, column);
            // The pointer's cell is tested before blinking, so it keeps its glyph in both phases.
            if (software_pointer && row == t.pointer_row && column == t.pointer_column) {
                // Attribute 87h gives 87h & 77h = 07h, then 07h ^ 77h = 70h: the colours change
                // places, and the mask has cleared the blink bit (7) and the intensity bit (3).
                const auto inverted =
                    static_cast<uint8_t>((attribute & POINTER_SCREEN_MASK) ^ POINTER_CURSOR_MASK);
                recolour_cell(image, box, c, cell_colours(inverted, t.monochrome));
            } else if (c.blink && !blink_on) {
                fill_lines(image, box, 0, CELL_HEIGHT - 1, c.background);
            }
        }
    }
    if (!blink_on) return;
    // A shown pointer takes the hardware cursor over: the program's own cursor is not drawn
    // meanwhile, and the pointer is a full block whatever the cursor shape says.
    if (pointer_shown && t.pointer_is_hardware_cursor) {
        draw_cursor(image, t, t.pointer_row, t.pointer_column, true,
                    t.attributes[t.pointer_row][t.pointer_column]);
    } else if (t.cursor_visible && on_screen(t, t.cursor_row, t.cursor_column)) {
        draw_cursor(image, t, t.cursor_row, t.cursor_column,
                    block_cursor(t.cursor_shape, t.monochrome),
                    t.attributes[t.cursor_row][t.cursor_column]);
    }
}

void draw_graphics_pointer(RgbImage& image, int x, int y) {
    int dy = 0;
    // Blanks in the pattern write nothing, so the picture shows through around the arrow.
    for (const char* line : ARROW) {
        for (int dx = 0; line[dx] != '\0'; ++dx) {
            if (line[dx] == '#') set_pixel(image, x + dx, y + dy, ARROW_OUTLINE);
            if (line[dx] == 'o') set_pixel(image, x + dx, y + dy, ARROW_INSIDE);
        }
        ++dy;
    }
}

// 255 - v is its own inverse: 30 becomes 225, and a second call brings 30 back.
void invert_colours(RgbImage& image) {
    for (uint8_t& v : image.pixels)
        v = static_cast<uint8_t>(FULL_INTENSITY - v);
}

}  // namespace platform::window
