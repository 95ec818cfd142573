// What the terminal front end shows, as terminal cells, and the bytes that bring a terminal
// from one frame to the next: only the cells that changed, colours only where they change,
// then the cursor. No I/O.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/frontend/terminal/terminal_codes.h"
#include "platform/video/picture_renderer.h"
#include "platform/video/text_screen.h"

namespace platform::terminal {

struct TerminalSize {
    int columns = SCREEN_COLUMNS;
    int rows = SCREEN_ROWS;
    int width_px = 0, height_px = 0;  // the whole terminal in pixels; 0 where it does not tell

    friend bool operator==(const TerminalSize&, const TerminalSize&) = default;
};

// The PC's screen fits: the terminal has at least 80 x 25 cells.
bool fits_pc_screen(TerminalSize size);

struct CellColour {
    uint8_t index = 0;    // the PC colour 0-15 (for a picture: the nearest one)
    uint32_t rgb = 0;     // 0xRRGGBB, what 24-bit colour shows
    uint8_t palette = 0;  // the nearest colour of the xterm palette's fixed 16-255

    friend bool operator==(const CellColour&, const CellColour&) = default;
};

CellColour pc_cell_colour(int index);

// The colour of the xterm palette (cube 16-231, grey ramp 232-255; not the terminal's own
// 0-15) nearest to 0xRRGGBB, and the colour that palette index shows.
uint8_t nearest_palette_colour(uint32_t rgb);
uint32_t palette_rgb(int index);

// A colour as the terminal cells show it: the PC colour nearest to 0xRRGGBB for 16 colours,
// the palette's nearest, and the colour itself.
CellColour cell_colour_of_rgb(uint32_t rgb);

struct TerminalCell {
    char32_t glyph = U' ';
    bool terminal_colours = true;  // outside the PC's screen: the terminal's own colours
    CellColour foreground, background;
    bool underline = false;

    friend bool operator==(const TerminalCell&, const TerminalCell&) = default;
};

// The terminal's cursor styles (DECSCUSR): the PC's cursor blinks.
enum class CursorStyle : uint8_t { BlinkingBlock = 1, BlinkingUnderline = 3 };

struct CursorState {
    bool visible = false;
    int row = 0, column = 0;
    CursorStyle style = CursorStyle::BlinkingUnderline;

    friend bool operator==(const CursorState&, const CursorState&) = default;
};

// A box of terminal cells.
struct CellBox {
    int top = 0, left = 0, rows = 0, columns = 0;

    friend bool operator==(const CellBox&, const CellBox&) = default;
};

struct Frame {
    TerminalSize size;
    std::vector<TerminalCell> cells;  // row after row
    CursorState cursor;
    // Where the PC's screen is shown (the text screen or the picture); empty while the
    // small-terminal message stands instead.
    CellBox screen;
    // A picture in pixels (sixels or a kitty image), drawn at the screen box's top-left.
    std::string image;

    const TerminalCell& at(int row, int column) const {
        return cells[static_cast<size_t>(row * size.columns + column)];
    }
    TerminalCell& at(int row, int column) {
        return cells[static_cast<size_t>(row * size.columns + column)];
    }
};

// A terminal of this size showing nothing: every cell blank in the terminal's own colours.
Frame blank_frame(TerminalSize size);

// One cell of a text mode as the display shows it. A blinking cell shows its character only
// in the blink's on phase; an MDA's blank attributes never show it.
TerminalCell text_cell(uint8_t character, uint8_t attribute, bool monochrome, bool blink_on);

// The cursor style that the PC's cursor scan lines look like: a block when the cursor covers
// at least half of the character cell, an underline otherwise.
CursorStyle cursor_style_for_shape(uint16_t cursor_shape, bool monochrome);

// Some cell on the screen blinks (attribute bit 7): the front end redraws at the blink rate.
bool screen_blinks(const TextScreen& screen);

// What the terminal shows for a text mode: the PC's cells in the middle, the rest of a larger
// terminal blank; the mouse driver's software text pointer as the driver draws it; the
// hardware cursor, which stands at the pointer's cell while the driver uses it as the pointer.
// A terminal smaller than 80 x 25 shows the message of small_terminal_frame instead.
Frame compose_text_frame(const TextScreen& screen, TerminalSize size, bool blink_on);

// Where a graphics mode's picture goes: the largest box of cells that shows it at 4:3, in the
// middle of the terminal. Cells are taken as twice as tall as wide unless the terminal tells
// its pixels; sixels leave the last row free, as a sixel image that reaches it scrolls.
CellBox picture_box(TerminalSize size, PictureMode mode);

// The frame of a picture drawn into `box` (picture_box): its cells row after row
// (box.rows x box.columns) in symbols, or the image bytes of a pixel mode.
Frame compose_picture_frame(TerminalSize size, const CellBox& box,
                            const std::vector<TerminalCell>& cells, const std::string& image);

// Where the mouse driver sees a report from a terminal cell: the PC's 80 x 25 cells (each 8
// driver units wide and high) laid over the shown screen box, a cell outside it taken as the
// nearest edge; nothing while the screen is not shown.
struct DriverPosition {
    uint16_t x = 0, y = 0;

    friend bool operator==(const DriverPosition&, const DriverPosition&) = default;
};
std::optional<DriverPosition> mouse_driver_position(const Frame& shown, int column, int row);

// The message that stands in place of the screen while the terminal is smaller than 80 x 25.
Frame small_terminal_frame(TerminalSize size);

// The sequence that selects the cell's colours (and underline), starting from a reset.
std::string sgr_sequence(const TerminalCell& cell, const TerminalCodes& codes);

// The bytes that turn the terminal from showing `shown` into showing `next`. Without a shown
// frame (or with one of another size, or another picture image) the screen is cleared and
// drawn in full.
std::string frame_update(const Frame* shown, const Frame& next, const TerminalCodes& codes);

}  // namespace platform::terminal
