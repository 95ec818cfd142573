// What the terminal front end shows, as terminal cells, and the bytes that bring a terminal
// from one frame to the next: only the cells that changed, colours only where they change,
// then the cursor. No I/O.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/video/picture_renderer.h"
#include "platform/video/text_screen.h"

namespace platform::terminal {

// How the terminal is told a colour: the 16 ANSI colours (SGR 30-37, 90-97, 40-47, 100-107) or
// 24-bit colour (SGR 38;2 and 48;2) where the terminal says it has it.
enum class ColourDepth : uint8_t { Ansi16, TrueColour };

// COLORTERM=truecolor or 24bit: the terminal takes 24-bit colour.
ColourDepth colour_depth_from_colorterm(const char* colorterm);

struct TerminalSize {
    int columns = SCREEN_COLUMNS;
    int rows = SCREEN_ROWS;

    friend bool operator==(const TerminalSize&, const TerminalSize&) = default;
};

// The PC's screen fits: the terminal has at least 80 x 25 cells.
bool fits_pc_screen(TerminalSize size);

struct CellColour {
    uint8_t index = 0;  // the PC colour 0-15 (for a picture: the nearest one)
    uint32_t rgb = 0;   // 0xRRGGBB, what 24-bit colour shows

    friend bool operator==(const CellColour&, const CellColour&) = default;
};

CellColour pc_cell_colour(int index);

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

struct Frame {
    TerminalSize size;
    std::vector<TerminalCell> cells;  // row after row
    CursorState cursor;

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

// What the terminal shows for a text mode: the PC's cells at the top-left, the rest of a larger
// terminal blank; the mouse driver's software text pointer as the driver draws it; the
// hardware cursor, which stands at the pointer's cell while the driver uses it as the pointer.
// A terminal smaller than 80 x 25 shows the message of small_terminal_frame instead.
Frame compose_text_frame(const TextScreen& screen, TerminalSize size, bool blink_on);

// A graphics mode's picture, drawn with half blocks (two pixels a cell, one above the other)
// and scaled down to fit the terminal as the 4:3 screen.
Frame compose_picture_frame(const RgbImage& image, TerminalSize size);

// The message that stands in place of the screen while the terminal is smaller than 80 x 25.
Frame small_terminal_frame(TerminalSize size);

// The SGR sequence that selects the cell's colours (and underline), starting from a reset.
std::string sgr_sequence(const TerminalCell& cell, ColourDepth depth);

// The bytes that turn the terminal from showing `shown` into showing `next`. Without a shown
// frame (or with one of another size) the screen is cleared and drawn in full.
std::string frame_update(const Frame* shown, const Frame& next, ColourDepth depth);

}  // namespace platform::terminal
