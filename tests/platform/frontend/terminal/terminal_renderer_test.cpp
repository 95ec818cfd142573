/*
 * Checks the way from a PC text screen, or a finished picture, to the bytes that a terminal gets.
 * A screen and a terminal size make a frame of cells, and the frame shown before with the new one
 * makes an update. Colours, glyphs, cursor shapes and boxes are compared with tables of known
 * results. Whole updates are fed to a model terminal, whose cells, cursor and counters are then
 * compared with the frame. An update between two frames fits only a model that already shows the
 * first, so the first frame is always fed before it.
 */
#include "platform/frontend/terminal/terminal_renderer.h"

#include <gtest/gtest.h>

#include <random>

#include "platform/codepage/cp437.h"
#include "tests/support/terminal_screen_model.h"

namespace platform::terminal {
namespace {

using terminal_test::Colour;
using terminal_test::ScreenModel;

// The cursor is switched off so that a test gets cursor sequences only if it asks for them. Fields
// not set here keep the defaults of TextScreen, and some tests rely on those for the pointer and
// the signal.
TextScreen filled_screen(uint8_t character, uint8_t attribute) {
    TextScreen t;
    for (int r = 0; r < SCREEN_ROWS; ++r) {
        for (int c = 0; c < SCREEN_COLUMNS; ++c) {
            t.characters[r][c] = character;
            t.attributes[r][c] = attribute;
        }
    }
    t.cursor_visible = false;
    return t;
}

// Recolours a rectangle and leaves its characters alone. The bounds are not checked: row + height
// must stay within 25 and column + width within 80.
void fill(TextScreen& t, int row, int column, int height, int width, uint8_t attribute) {
    for (int r = row; r < row + height; ++r) {
        for (int c = column; c < column + width; ++c)
            t.attributes[r][c] = attribute;
    }
}

// Frames hold code points and the model holds UTF-8 strings; this brings a glyph into the form of
// the model.
std::string utf8(char32_t c) {
    std::string s;
    append_utf8(s, c);
    return s;
}

// Gives a colour in the form in which the model records it. PC and ANSI colours are numbered
// differently, blue being 1 on the PC and 4 in ANSI, so an index has to be translated. That last
// case fits 16 colours; bold in place of bright colours, as with 8 colours, is not covered.
Colour model_colour(const CellColour& c, ColourDepth depth) {
    if (depth == ColourDepth::TrueColour) return {Colour::Rgb, c.rgb};
    if (depth == ColourDepth::Palette256) return {Colour::Ansi, c.palette};
    return terminal_test::ansi_of_pc(c.index);
}

// The model terminal shows every cell of the frame, in its colours, and its cursor.
void expect_shows(const ScreenModel& model, const Frame& frame, ColourDepth depth) {
    int wrong = 0;
    for (int r = 0; r < frame.size.rows; ++r) {
        for (int c = 0; c < frame.size.columns; ++c) {
            const TerminalCell& want = frame.at(r, c);
            const terminal_test::ModelCell& got = model.at(r, c);
            // A cell in the terminal's own colours must show as a default Colour, whatever its
            // colour fields hold.
            const Colour fg =
                want.terminal_colours ? Colour{} : model_colour(want.foreground, depth);
            const Colour bg =
                want.terminal_colours ? Colour{} : model_colour(want.background, depth);
            const bool same = got.glyph == utf8(want.glyph) && got.foreground == fg &&
                              got.background == bg && got.underline == want.underline;
            if (!same && ++wrong <= 3) ADD_FAILURE() << "cell " << r << "," << c << " differs";
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(model.cursor_visible, frame.cursor.visible);
    // Place and style count only for a visible cursor; a hidden one may stand wherever the last
    // write left it.
    if (frame.cursor.visible) {
        EXPECT_EQ(model.row, frame.cursor.row);
        EXPECT_EQ(model.column, frame.cursor.column);
        EXPECT_EQ(model.cursor_style, static_cast<int>(frame.cursor.style));
    }
}

int differing_cells(const Frame& a, const Frame& b) {
    int n = 0;
    // Goes by the cell count of the first frame, so both frames must have the same size.
    for (size_t i = 0; i < a.cells.size(); ++i)
        n += a.cells[i] == b.cells[i] ? 0 : 1;
    return n;
}

TEST(TerminalColours, AttributesGiveTheColoursThePcShows) {
    struct Case {
        uint8_t attribute;
        bool monochrome;
        const char* ansi;
        const char* rgb;
    };
    // The low four bits are the foreground and the next three the background: 0x1E is yellow (14)
    // on blue (1), which ANSI writes as 93 and 44. Bit 7 makes the character blink and does not
    // brighten the background, so 0xF1 has background 7, written 47 and not 107.
    const Case cases[] = {
        {0x07, false, "\x1b[0;37;40m", "\x1b[0;38;2;170;170;170;48;2;0;0;0m"},
        {0x1E, false, "\x1b[0;93;44m", "\x1b[0;38;2;255;255;85;48;2;0;0;170m"},
        {0x06, false, "\x1b[0;33;40m", "\x1b[0;38;2;170;85;0;48;2;0;0;0m"},  // brown
        {0x4F, false, "\x1b[0;97;41m", "\x1b[0;38;2;255;255;255;48;2;170;0;0m"},
        {0x08, false, "\x1b[0;90;40m", "\x1b[0;38;2;85;85;85;48;2;0;0;0m"},
        {0x3D, false, "\x1b[0;95;46m", "\x1b[0;38;2;255;85;255;48;2;0;170;170m"},
        {0xF1, false, "\x1b[0;34;47m", "\x1b[0;38;2;0;0;170;48;2;170;170;170m"},  // blink bit
        // An MDA: normal, intense, underline, intense underline, reverse video.
        {0x07, true, "\x1b[0;37;40m", "\x1b[0;38;2;170;170;170;48;2;0;0;0m"},
        {0x0F, true, "\x1b[0;97;40m", "\x1b[0;38;2;255;255;255;48;2;0;0;0m"},
        {0x01, true, "\x1b[0;37;40;4m", "\x1b[0;38;2;170;170;170;48;2;0;0;0;4m"},
        {0x09, true, "\x1b[0;97;40;4m", "\x1b[0;38;2;255;255;255;48;2;0;0;0;4m"},
        {0x70, true, "\x1b[0;30;47m", "\x1b[0;38;2;0;0;0;48;2;170;170;170m"},
        {0x1F, true, "\x1b[0;97;40m", "\x1b[0;38;2;255;255;255;48;2;0;0;0m"},
    };
    for (const Case& c : cases) {
        // The last argument is the phase of the blink. With true a blinking character is shown, so
        // 0xF1 keeps its glyph and colours here.
        const TerminalCell cell = text_cell('A', c.attribute, c.monochrome, true);
        EXPECT_EQ(sgr_sequence(cell, xterm_codes(ColourDepth::Ansi16)), c.ansi)
            << std::hex << int{c.attribute} << " mono=" << c.monochrome;
        EXPECT_EQ(sgr_sequence(cell, xterm_codes(ColourDepth::TrueColour)), c.rgb)
            << std::hex << int{c.attribute} << " mono=" << c.monochrome;
    }
    // A default cell has the terminal's own colours, and the reset alone brings those back.
    EXPECT_EQ(sgr_sequence(TerminalCell{}, xterm_codes(ColourDepth::TrueColour)), "\x1b[0m");
}

TerminalCodes monochrome_codes() {
    TerminalCodes codes = xterm_codes(ColourDepth::Monochrome);
    codes.xterm_extensions = false;
    return codes;
}

// A terminal whose entry has its own attribute strings, no ECMA-48 forms.
TerminalCodes own_attribute_codes() {
    TerminalCodes codes = monochrome_codes();
    // Without the combined form the separate strings must be used, the one that turns attributes
    // off first. The markers in angle brackets show their order in the result and cannot be
    // mistaken for an escape sequence.
    codes.sgr_combined = false;
    codes.attributes_off = "<0>";
    codes.bold = "<b>";
    codes.reverse = "<r>";
    codes.underline = "<u>";
    return codes;
}

TEST(TerminalColours, EachDepthWritesOnlyTheColoursTheTerminalHas) {
    struct Case {
        uint8_t attribute;
        bool monochrome;
        TerminalCodes codes;
        const char* sgr;
    };
    // Without colours only the contrast is kept. 0x70, black on grey, needs reverse video, while
    // 0x3F, white on cyan, is light on dark already and gets only bold. With 8 colours 0xF9
    // becomes bold blue on white: its foreground 9 is bright blue, and its bit 7 is the blink bit.
    const Case cases[] = {
        // The xterm palette's fixed colours nearest to the PC's: brown stays brown.
        {0x1E, false, xterm_codes(ColourDepth::Palette256), "\x1b[0;38;5;227;48;5;19m"},
        {0x06, false, xterm_codes(ColourDepth::Palette256), "\x1b[0;38;5;130;48;5;16m"},
        {0x78, false, xterm_codes(ColourDepth::Palette256), "\x1b[0;38;5;240;48;5;248m"},
        {0x01, true, xterm_codes(ColourDepth::Palette256), "\x1b[0;38;5;248;48;5;16;4m"},
        // 8 colours: a bright foreground in bold, a bright background as its normal colour.
        {0x1E, false, xterm_codes(ColourDepth::Ansi8), "\x1b[0;1;33;44m"},
        {0x06, false, xterm_codes(ColourDepth::Ansi8), "\x1b[0;33;40m"},
        {0xF9, false, xterm_codes(ColourDepth::Ansi8), "\x1b[0;1;34;47m"},
        // No colours: dark on light in reverse video, an intense foreground in bold.
        {0x07, false, monochrome_codes(), "\x1b[0m"},
        {0x1E, false, monochrome_codes(), "\x1b[0;1m"},
        {0x70, false, monochrome_codes(), "\x1b[0;7m"},
        {0x3F, false, monochrome_codes(), "\x1b[0;1m"},
        {0x01, true, monochrome_codes(), "\x1b[0;4m"},
        {0x70, false, own_attribute_codes(), "<0><r>"},
        {0x1E, false, own_attribute_codes(), "<0><b>"},
        {0x09, true, own_attribute_codes(), "<0><b><u>"},
    };
    for (const Case& c : cases) {
        const TerminalCell cell = text_cell('A', c.attribute, c.monochrome, true);
        EXPECT_EQ(sgr_sequence(cell, c.codes), c.sgr)
            << std::hex << int{c.attribute} << " depth " << int(c.codes.colours);
    }
    TerminalCodes bare = own_attribute_codes();
    bare.attributes_off = bare.bold = bare.reverse = bare.underline = "";
    // A terminal without any attribute strings gets no bytes at all, even for a cell that would
    // need reverse video.
    EXPECT_EQ(sgr_sequence(text_cell('A', 0x70, false, true), bare), "");
    EXPECT_EQ(sgr_sequence(TerminalCell{}, own_attribute_codes()), "<0>");
}

TEST(TerminalColours, PaletteColoursAreTheXtermCubeAndGreys) {
    // The cube has the levels 0, 95, 135, 175, 215 and 255 for each of red, green and blue. Brown,
    // AA5500, is nearest to 175, 95, 0, the levels 3, 1 and 0, so its index is 16 + 36 * 3 + 6 * 1
    // + 0 = 130. The greys start at 232 with the value 8 and rise by 10: 0x55 is 85, nearest to
    // 88, which gives 240.
    const std::pair<uint32_t, int> known[] = {
        {0x000000, 16},  {0xFFFFFF, 231}, {0xAA5500, 130}, {0x5F87AF, 67},
        {0x080808, 232}, {0xEEEEEE, 255}, {0x555555, 240}, {0xAAAAAA, 248},
    };
    for (const auto& [rgb, index] : known) {
        EXPECT_EQ(nearest_palette_colour(rgb), index) << std::hex << rgb;
        EXPECT_EQ(nearest_palette_colour(palette_rgb(index)), index) << index;
    }
    // Starts at 16 because the first sixteen colours depend on the settings of the terminal. Each
    // later entry must lead back to its own index, which also means that no two of them have the
    // same colour.
    for (int i = 16; i < 256; ++i)
        EXPECT_EQ(nearest_palette_colour(palette_rgb(i)), i) << "palette " << i;
    // Slightly off the PC's brown on purpose: index and palette go to the nearest entry, while rgb
    // must keep the exact value.
    const CellColour c = cell_colour_of_rgb(0xAB5600);
    EXPECT_EQ(c.index, 6);  // nearest PC colour: brown
    EXPECT_EQ(c.palette, 130);
    EXPECT_EQ(c.rgb, 0xAB5600u);
}

TEST(TerminalColours, MdaBlankAttributesAndTheBlinkOffPhaseHideTheCharacter) {
    // These values differ only in bit 3, intensity, and bit 7, blink. Neither may make a blank
    // attribute visible.
    for (const uint8_t blank : {0x00, 0x08, 0x80, 0x88}) {
        const TerminalCell cell = text_cell('X', blank, true, true);
        EXPECT_EQ(cell.glyph, U' ') << std::hex << int{blank};
        EXPECT_EQ(cell.foreground.index, cell.background.index);
    }
    // 0x9E is 0x1E with the blink bit. In the off phase the glyph gives way to a space and the
    // background stays, so the cell does not flicker as a whole.
    const TerminalCell on = text_cell('A', 0x9E, false, true);
    const TerminalCell off = text_cell('A', 0x9E, false, false);
    EXPECT_EQ(on.glyph, U'A');
    EXPECT_EQ(off.glyph, U' ');
    EXPECT_EQ(off.background, on.background);
    // The underline has to go together with the character, or a line would be left standing in the
    // off phase.
    EXPECT_FALSE(text_cell('_', 0x81, true, false).underline);
    EXPECT_TRUE(text_cell('_', 0x81, true, true).underline);
    EXPECT_EQ(text_cell('A', 0x1E, false, false).glyph, U'A');  // no blink bit: always shown

    TextScreen t = filled_screen('x', 0x07);
    EXPECT_FALSE(screen_blinks(t));
    // One blinking cell is enough. It is the last one of the screen, so a search that ends a row
    // or a column early would fail.
    t.attributes[24][79] = 0x87;
    EXPECT_TRUE(screen_blinks(t));
}

TEST(TerminalColours, EveryCharacterShowsAsItsPrintableGlyph) {
    const std::pair<uint8_t, char32_t> known[] = {
        {0x00, U' '},      {0x01, U'\u263A'}, {0x0D, U'\u266A'}, {0x1B, U'\u2190'},
        {0x41, U'A'},      {0x7F, U'\u2302'}, {0x82, U'\u00E9'}, {0xB3, U'\u2502'},
        {0xDB, U'\u2588'}, {0xE1, U'\u00DF'}, {0xFE, U'\u25A0'},
    };
    for (const auto& [code, glyph] : known)
        EXPECT_EQ(text_cell(code, 0x07, false, true).glyph, glyph) << std::hex << int{code};
    for (int code = 0; code < 256; ++code) {
        const char32_t g = text_cell(static_cast<uint8_t>(code), 0x07, false, true).glyph;
        // Code 0 is the one exception to the table: it must show as a space.
        EXPECT_EQ(g, code == 0 ? U' ' : cp437_to_unicode(static_cast<uint8_t>(code)));
        // Control characters, 00 to 1F and 7F to 9F, would be obeyed by the terminal instead of
        // drawn, and the cells after them would land in the wrong place.
        EXPECT_FALSE(g < 0x20 || (g >= 0x7F && g < 0xA0)) << "control for " << code;
    }
}

TEST(TerminalCursor, ScanLinesGiveBlockOrUnderline) {
    struct Case {
        uint16_t shape;
        bool monochrome;
        CursorStyle style;
    };
    // The high byte is the first scan line and the low byte the last. 0607 covers only the two
    // lowest of eight lines and gives an underline, while 0407 covers the lower half and gives a
    // block. In 0706 the first line comes after the last, and the result is an underline.
    const Case cases[] = {
        {0x0607, false, CursorStyle::BlinkingUnderline},
        {0x0007, false, CursorStyle::BlinkingBlock},
        {0x0407, false, CursorStyle::BlinkingBlock},
        {0x000F, false, CursorStyle::BlinkingBlock},
        {0x0E0F, false, CursorStyle::BlinkingUnderline},
        {0x0706, false, CursorStyle::BlinkingUnderline},
        {0x0B0C, true, CursorStyle::BlinkingUnderline},
        {0x000C, true, CursorStyle::BlinkingBlock},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cursor_style_for_shape(c.shape, c.monochrome), c.style) << std::hex << c.shape;
}

TEST(TerminalCursor, BiosCursorOrMousePointerGivesTheTerminalCursor) {
    TextScreen t = filled_screen(' ', 0x07);
    t.cursor_visible = true;
    t.cursor_shape = 0x0607;
    t.cursor_row = 5;
    t.cursor_column = 10;
    // An empty size stands for 80 x 25, where the PC screen fills the frame and rows and columns
    // are the same in both.
    Frame f = compose_text_frame(t, {}, true);
    EXPECT_EQ(f.cursor, (CursorState{true, 5, 10, CursorStyle::BlinkingUnderline}));

    t.cursor_visible = false;  // start line bit 5
    EXPECT_FALSE(compose_text_frame(t, {}, true).cursor.visible);
    t.cursor_visible = true;
    t.cursor_row = 25;  // moved off the screen
    EXPECT_FALSE(compose_text_frame(t, {}, true).cursor.visible);

    // The driver shows the pointer as the hardware cursor: the cursor is at the pointer.
    t.cursor_visible = false;
    // 0 means that the pointer is shown and -1 that it is hidden, like the counter that a mouse
    // driver keeps.
    t.pointer_state = 0;
    t.pointer_is_hardware_cursor = true;
    t.pointer_row = 12;
    t.pointer_column = 39;
    f = compose_text_frame(t, {}, true);
    // The pointer gives a block although cursor_shape still holds the underline 0607, and it shows
    // although the BIOS cursor is off. The cell under it must keep its colours, since it is not
    // also drawn as a software pointer.
    EXPECT_EQ(f.cursor, (CursorState{true, 12, 39, CursorStyle::BlinkingBlock}));
    EXPECT_EQ(f.at(12, 39), text_cell(' ', 0x07, false, true));
    t.pointer_state = -1;  // hidden: the BIOS cursor again
    EXPECT_FALSE(compose_text_frame(t, {}, true).cursor.visible);
}

TEST(TerminalCursor, SoftwarePointerInvertsTheCellsColours) {
    TextScreen t = filled_screen('a', 0x1E);
    t.pointer_state = 0;
    t.pointer_row = 3;
    t.pointer_column = 4;
    const Frame f = compose_text_frame(t, {}, true);
    // 0x61 comes from 0x1E in two steps: without the intensity and blink bits it is 0x16, and
    // inverting the colour bits with 0x77 gives 0x61. The character stays.
    EXPECT_EQ(f.at(3, 4), text_cell('a', 0x61, false, true));
    EXPECT_EQ(f.at(3, 5), text_cell('a', 0x1E, false, true));
    t.pointer_state = -1;
    EXPECT_EQ(compose_text_frame(t, {}, true).at(3, 4), text_cell('a', 0x1E, false, true));
}

TEST(TerminalFrame, BlankedDisplayShowsBlackAndLargerTerminalCentresTheScreen) {
    TextScreen t = filled_screen('Z', 0x4F);
    t.signal_on = false;
    Frame f = compose_text_frame(t, {}, true);
    // Blanked cells are spaces in attribute 00, black on black, and not cells in the terminal's
    // own colours, which could be light.
    EXPECT_EQ(f.at(10, 10), text_cell(' ', 0x00, false, true));
    EXPECT_FALSE(f.cursor.visible);
    EXPECT_EQ(f.screen, (CellBox{0, 0, 25, 80}));

    t.signal_on = true;
    t.cursor_visible = true;
    t.cursor_row = 24;
    t.cursor_column = 0;
    f = compose_text_frame(t, {101, 30}, true);  // 21 columns and 5 rows to spare
    // The odd column and the odd row go to the right and to the bottom: 21 / 2 gives 10 and 5 / 2
    // gives 2. The PC screen then covers rows 2 to 26 and columns 10 to 89, and its cursor at row
    // 24, column 0 moves to 26, 10.
    EXPECT_EQ(f.screen, (CellBox{2, 10, 25, 80}));
    EXPECT_EQ(f.at(2, 10), text_cell('Z', 0x4F, false, true));
    EXPECT_EQ(f.at(26, 89), text_cell('Z', 0x4F, false, true));
    // One cell just outside each of the four edges, and the far corner.
    for (const auto& [row, column] : {std::pair{1, 10}, {2, 9}, {27, 89}, {26, 90}, {0, 0}})
        EXPECT_TRUE(f.at(row, column).terminal_colours) << row << "," << column;
    EXPECT_EQ(f.cursor.row, 26);
    EXPECT_EQ(f.cursor.column, 10);
    ScreenModel model(101, 30);
    model.feed(frame_update(nullptr, f, xterm_codes(ColourDepth::Ansi16)));
    expect_shows(model, f, ColourDepth::Ansi16);
    EXPECT_EQ(model.cells_written, SCREEN_COLUMNS * SCREEN_ROWS);  // the rest was cleared
    EXPECT_EQ(model.clears, 1);
}

TEST(TerminalFrame, MouseReportsMapToThePcCellUnderThem) {
    const Frame centred = compose_text_frame(filled_screen(' ', 0x07), {100, 31}, true);
    const Frame fitting = compose_text_frame(filled_screen(' ', 0x07), {}, true);
    const Frame picture = compose_picture_frame({80, 25}, {0, 7, 25, 66}, {}, {});
    struct Case {
        const Frame* frame;
        int column, row;
        DriverPosition at;
    };
    // The driver counts 8 units to a cell, so column 79 gives 632 and row 24 gives 192. In the 100
    // x 31 terminal the PC screen starts at column 10, row 3: a report at 49, 15 is the PC cell
    // 39, 12, which gives 312 and 96. The picture is only 66 columns wide, 7 to 72, yet its first
    // and last columns must reach 0 and 632.
    const Case cases[] = {
        {&fitting, 0, 0, {0, 0}},
        {&fitting, 79, 24, {632, 192}},
        {&centred, 10, 3, {0, 0}},       // the PC screen's top-left cell
        {&centred, 89, 27, {632, 192}},  // the PC screen's bottom-right cell
        {&centred, 49, 15, {312, 96}},
        {&centred, 0, 0, {0, 0}},  // outside: the nearest edge
        {&centred, 99, 30, {632, 192}},
        {&picture, 7, 0, {0, 0}},  // the picture's box spread over the 80 x 25 cells
        {&picture, 72, 24, {632, 192}},
        {&picture, 40, 12, {320, 96}},
    };
    for (const Case& c : cases) {
        const std::optional<DriverPosition> at = mouse_driver_position(*c.frame, c.column, c.row);
        ASSERT_TRUE(at.has_value());
        EXPECT_EQ(*at, c.at) << c.column << "," << c.row;
    }
    // The message of a small terminal has no PC cells under it, so there is no position to give.
    const Frame small = compose_text_frame(filled_screen(' ', 0x07), {60, 20}, true);
    EXPECT_FALSE(mouse_driver_position(small, 5, 5).has_value());
}

TEST(TerminalFrame, SmallTerminalShowsTheMessageInstead) {
    // The first two sizes are each one short in a single direction. The last ones have no room for
    // the whole message and check that it is cut to the frame.
    const TerminalSize sizes[] = {{79, 25}, {80, 24}, {60, 20}, {30, 8}, {12, 3}, {1, 1}};
    for (const TerminalSize size : sizes) {
        const Frame f = compose_text_frame(filled_screen('Q', 0x1E), size, true);
        ASSERT_EQ(f.size, size);
        EXPECT_FALSE(f.cursor.visible);
        std::string text;
        for (int r = 0; r < size.rows; ++r) {
            for (int c = 0; c < size.columns; ++c) {
                EXPECT_TRUE(f.at(r, c).terminal_colours);
                EXPECT_NE(f.at(r, c).glyph, U'Q');
                // The cast keeps the text readable because the message is expected to be plain
                // ASCII.
                text += static_cast<char>(f.at(r, c).glyph);
            }
            text += '\n';
        }
        // Even a single cell must show something other than a space, so that the terminal does not
        // look dead.
        EXPECT_NE(text.find_first_not_of(" \n"), std::string::npos) << size.columns;
        if (size.columns >= 30 && size.rows >= 8) {
            EXPECT_NE(text.find("80 x 25"), std::string::npos) << text;
            const std::string has =
                std::to_string(size.columns) + " x " + std::to_string(size.rows);
            EXPECT_NE(text.find(has), std::string::npos) << text;
        }
    }
    // Exactly 80 x 25 is large enough: the first cell belongs to the PC screen.
    EXPECT_FALSE(
        compose_text_frame(filled_screen('Q', 0x1E), {80, 25}, true).at(0, 0).terminal_colours);
}

TEST(TerminalFrame, PictureBoxIsTheLargest4To3BoxInTheMiddle) {
    struct Case {
        TerminalSize size;
        PictureMode mode;
        CellBox box;
    };
    // The shorter direction decides. At 80 x 60 with cells of 1:2 the width of 80 allows a height
    // of 60 units, 30 rows, with 15 rows above. At 800 x 375 pixels a height of 375 gives a width
    // of 500, 50 columns of 10, with 15 on the left. Sixels on 25 rows of 20 pixels use only 24:
    // 480 high, 640 wide, 64 columns, with 8 on the left.
    const Case cases[] = {
        {{80, 25}, PictureMode::Symbols, {0, 7, 25, 66}},  // cells taken as 1:2
        {{100, 30}, PictureMode::Symbols, {0, 10, 30, 80}},
        {{200, 30}, PictureMode::Symbols, {0, 60, 30, 80}},
        {{80, 60}, PictureMode::Symbols, {15, 0, 30, 80}},
        {{80, 25, 800, 500}, PictureMode::Kitty, {0, 7, 25, 66}},  // 10 x 20 pixel cells
        {{80, 25, 640, 400}, PictureMode::Kitty, {0, 7, 25, 66}},
        {{80, 25, 720, 450}, PictureMode::Kitty, {0, 7, 25, 66}},
        {{80, 25, 800, 375}, PictureMode::Kitty, {0, 15, 25, 50}},  // 10 x 15: nearly square
        {{80, 25, 800, 500}, PictureMode::Sixel, {0, 8, 24, 64}},   // the last row stays free
        {{120, 40, 1200, 800}, PictureMode::Sixel, {0, 8, 39, 104}},
    };
    for (const Case& c : cases) {
        const CellBox box = picture_box(c.size, c.mode);
        EXPECT_EQ(box, c.box) << c.size.columns << "x" << c.size.rows << " px " << c.size.width_px
                              << "x" << c.size.height_px << ": " << box.top << "," << box.left
                              << " " << box.rows << "x" << box.columns;
    }
}

TEST(TerminalFrame, PictureCellsFillTheirBox) {
    const CellBox box{1, 2, 2, 3};
    std::vector<TerminalCell> cells(6);
    // Each cell gets its own letter and background, so that one put in the wrong place is noticed.
    for (size_t i = 0; i < cells.size(); ++i) {
        cells[i].glyph = static_cast<char32_t>('a' + i);
        cells[i].terminal_colours = false;
        cells[i].background = pc_cell_colour(static_cast<int>(i));
    }
    const Frame f = compose_picture_frame({80, 25}, box, cells, "");
    EXPECT_EQ(f.at(1, 2), cells[0]);
    // Cells are taken row by row: the last of the six is row 1, column 2 of the box, which starts
    // at 1, 2 in the frame.
    EXPECT_EQ(f.at(2, 4), cells[5]);
    EXPECT_TRUE(f.at(1, 1).terminal_colours);
    EXPECT_TRUE(f.at(3, 2).terminal_colours);
    EXPECT_FALSE(f.cursor.visible);
    EXPECT_EQ(f.screen, box);
    // One column short of 80 the picture gives way to the message too, and the frame has an empty
    // box.
    EXPECT_EQ(compose_picture_frame({79, 25}, box, cells, "").screen, CellBox{});
}

TEST(TerminalUpdate, OnlyChangedCellsAreWrittenWithTheirColours) {
    // The seed is fixed, so a round that fails does so again with the same screens.
    std::mt19937 random(1234);
    for (const ColourDepth depth :
         {ColourDepth::Ansi16, ColourDepth::Palette256, ColourDepth::TrueColour}) {
        for (int round = 0; round < 20; ++round) {
            TextScreen a;
            for (int r = 0; r < SCREEN_ROWS; ++r) {
                for (int c = 0; c < SCREEN_COLUMNS; ++c) {
                    a.characters[r][c] = static_cast<uint8_t>(random());
                    // About three quarters of the cells share one attribute, so the screens have
                    // longer runs in one colour as well as frequent colour changes.
                    a.attributes[r][c] = static_cast<uint8_t>(random() % 4 == 0 ? random() : 0x17);
                }
            }
            a.cursor_visible = round % 2 == 0;
            a.cursor_row = static_cast<int>(random() % 25);
            a.cursor_column = static_cast<int>(random() % 80);
            TextScreen b = a;
            const int changes = static_cast<int>(random() % 200);
            for (int i = 0; i < changes; ++i) {
                const int r = static_cast<int>(random() % 25), c = static_cast<int>(random() % 80);
                // The new character may happen to equal the old one, and a cell may be hit twice.
                // The cells written are therefore compared with the cells that differ between the
                // frames and not with changes.
                b.characters[r][c] = static_cast<uint8_t>(random());
                if (random() % 2) b.attributes[r][c] = static_cast<uint8_t>(random());
            }
            b.cursor_row = static_cast<int>(random() % 25);
            // Every third round composes the second frame in the off phase of the blink, so cells
            // with bit 7 can change although nothing was written to them on the screen.
            const bool blink = round % 3 != 0;
            const Frame fa = compose_text_frame(a, {}, true), fb = compose_text_frame(b, {}, blink);
            ScreenModel model(80, 25);
            model.feed(frame_update(nullptr, fa, xterm_codes(depth)));
            expect_shows(model, fa, depth);
            const int written_before = model.cells_written;
            model.feed(frame_update(&fa, fb, xterm_codes(depth)));
            expect_shows(model, fb, depth);
            // An exact count: a changed cell may not be left out, and an unchanged one may not be
            // rewritten to bridge a gap between two changes.
            EXPECT_EQ(model.cells_written - written_before, differing_cells(fa, fb));
            EXPECT_EQ(model.clears, 1);
            EXPECT_EQ(model.stray_controls, 0);
        }
    }
}

TEST(TerminalUpdate, ButtonChangeWritesTheTwoButtonsOnly) {
    // A page in grey on blue with two buttons: the highlight moves from the first to the second.
    TextScreen page = filled_screen(' ', 0x17);
    // The second button stands 39 columns to the right of the first and has the same text, so both
    // cover 36 columns, 3 to 38 and 42 to 77. The text is part of the shared page, so that later
    // only attributes differ.
    for (int c = 3; c < 39; ++c)
        for (int r = 5; r < 8; ++r)
            page.characters[r][c] = page.characters[r][c + 39] = static_cast<uint8_t>('a' + c % 26);
    TextScreen before = page, after = page;
    fill(before, 5, 3, 3, 36, 0x70);
    fill(before, 5, 42, 3, 36, 0x1F);
    fill(after, 5, 3, 3, 36, 0x1F);
    fill(after, 5, 42, 3, 36, 0x70);
    const Frame a = compose_text_frame(before, {}, true), b = compose_text_frame(after, {}, true);
    const std::string update = frame_update(&a, b, xterm_codes(ColourDepth::Ansi16));
    ScreenModel model(80, 25);
    model.feed(frame_update(nullptr, a, xterm_codes(ColourDepth::Ansi16)));
    // The copy keeps the counters as they stood after the first frame, so the differences below
    // belong to the update alone.
    const ScreenModel before_update = model;
    model.feed(update);
    expect_shows(model, b, ColourDepth::Ansi16);
    EXPECT_EQ(model.cells_written - before_update.cells_written, 2 * 3 * 36);
    // One colour change at the start of each of the six runs (three rows of two buttons).
    EXPECT_EQ(model.sgr_sequences - before_update.sgr_sequences, 6);
    EXPECT_EQ(model.clears, 1);
    // The bound allows one byte for each of the 216 characters, 16 for each of six colour changes
    // and 8 for each of six cursor moves: 216 + 96 + 48 = 360 bytes.
    EXPECT_LT(update.size(), 2u * 3 * 36 + 6 * 16 + 6 * 8);
    RecordProperty("button_change_bytes", static_cast<int>(update.size()));
}

TEST(TerminalUpdate, CursorChangesAloneWriteOnlyTheCursor) {
    TextScreen t = filled_screen('.', 0x07);
    t.cursor_visible = true;
    t.cursor_shape = 0x0607;
    t.cursor_row = 2;
    t.cursor_column = 3;
    const Frame a = compose_text_frame(t, {}, true);
    EXPECT_EQ(frame_update(&a, a, xterm_codes(ColourDepth::Ansi16)), "");
    t.cursor_row = 5;
    t.cursor_column = 10;
    const Frame moved = compose_text_frame(t, {}, true);
    // The terminal counts from 1, so row 5, column 10 is written as 6;11. The colours are not
    // touched, because no cell changed.
    EXPECT_EQ(frame_update(&a, moved, xterm_codes(ColourDepth::Ansi16)), "\x1b[6;11H");
    t.cursor_shape = 0x0007;
    const Frame block = compose_text_frame(t, {}, true);
    // Only the style differs, so no move is written; 1 is the blinking block.
    EXPECT_EQ(frame_update(&moved, block, xterm_codes(ColourDepth::Ansi16)), "\x1b[1 q");
    t.cursor_visible = false;
    const Frame hidden = compose_text_frame(t, {}, true);
    EXPECT_EQ(frame_update(&block, hidden, xterm_codes(ColourDepth::Ansi16)), "\x1b[?25l");
    // Place and style are written again although they equal those of the hidden frame, and the
    // cursor is shown last, so it never appears in an old place or shape.
    EXPECT_EQ(frame_update(&hidden, block, xterm_codes(ColourDepth::Ansi16)),
              "\x1b[6;11H\x1b[1 q\x1b[?25h");

    // A visible cursor is hidden while cells are written, then put back.
    t.cursor_visible = true;
    t.characters[0][0] = 'X';
    const std::string update =
        frame_update(&block, compose_text_frame(t, {}, true), xterm_codes(ColourDepth::Ansi16));
    EXPECT_EQ(update.rfind("\x1b[?25l", 0), 0u) << update;
    EXPECT_NE(update.find("\x1b[6;11H\x1b[?25h"), std::string::npos) << update;
}

TEST(TerminalUpdate, TerminfoStringsStandWhereTheTerminalHasNoEcmaForms) {
    // A VT52: ESC Y row column (each plus 32), no way to hide the cursor or to stop autowrap.
    TerminalCodes vt52 = own_attribute_codes();
    vt52.attributes_off = vt52.bold = vt52.reverse = vt52.underline = "";
    // Adding 32 turns row 0 and column 0 into two spaces, and the cursor's row 1, column 2 into an
    // exclamation mark and a double quote.
    vt52.cursor_address = [](int row, int column) {
        return std::string("\x1bY") + static_cast<char>(32 + row) + static_cast<char>(32 + column);
    };
    vt52.hide_cursor = vt52.show_cursor = "";
    vt52.clear_screen = "\x1bH\x1bJ";
    // On such a terminal a character in the last cell would scroll the whole page up by a row, so
    // that cell has to stay unwritten.
    vt52.last_cell_scrolls = true;
    TextScreen t = filled_screen('x', 0x07);
    t.cursor_visible = true;
    t.cursor_row = 1;
    t.cursor_column = 2;
    const Frame f = compose_text_frame(t, {}, true);
    const std::string full = frame_update(nullptr, f, vt52);
    EXPECT_EQ(full.rfind("\x1bH\x1bJ\x1bY  x", 0), 0u);
    // Not one ECMA-48 sequence may slip in, since this terminal would print parts of it as text.
    EXPECT_EQ(full.find("\x1b["), std::string::npos);
    EXPECT_EQ(std::count(full.begin(), full.end(), 'x'), 80 * 25 - 1);  // not the last cell
    EXPECT_EQ(full.substr(full.size() - 4), "\x1bY!\"");
    t.characters[0][5] = 'y';
    // The percent sign is 32 + 5, the column of the changed cell. With no strings to hide or show
    // the cursor, the update is the move, the character and the move back to the cursor's place.
    EXPECT_EQ(frame_update(&f, compose_text_frame(t, {}, true), vt52), "\x1bY %y\x1bY!\"");

    // Without a way to clear, the first frame writes every cell.
    TerminalCodes no_clear = xterm_codes();
    no_clear.clear_screen = "";
    const std::string written = frame_update(nullptr, compose_text_frame(t, {}, true), no_clear);
    // One cell holds a y by now, so this count means that all 2000 cells were written, the last
    // one included: xterm codes do not scroll there.
    EXPECT_EQ(std::count(written.begin(), written.end(), 'x'), 80 * 25 - 1);
    EXPECT_EQ(written.find("\x1b[2J"), std::string::npos);
}

TEST(TerminalUpdate, PictureInPixelsIsWrittenAtItsBoxOnlyWhenItChanges) {
    const CellBox box{0, 7, 25, 66};
    const Frame first = compose_picture_frame({80, 25}, box, {}, "<image 1>");
    const Frame second = compose_picture_frame({80, 25}, box, {}, "<image 2>");
    TerminalCodes sixel = xterm_codes();
    sixel.picture = PictureMode::Sixel;
    // The order matters: the colours are reset before the clear, which could otherwise fill the
    // screen with a background left from earlier text, and the cursor moves to the box only after
    // that. Left 7 is column 8 when counted from 1.
    EXPECT_EQ(frame_update(nullptr, first, sixel), "\x1b[?25l\x1b[0m\x1b[2J\x1b[1;8H<image 1>");
    EXPECT_EQ(frame_update(&first, first, sixel), "");
    // An image has no cells to compare, so a different one means a cleared screen and the whole
    // image again.
    EXPECT_EQ(frame_update(&first, second, sixel), "\x1b[?25l\x1b[0m\x1b[2J\x1b[1;8H<image 2>");
    TerminalCodes kitty = sixel;
    kitty.picture = PictureMode::Kitty;
    // Kitty keeps its images apart from the cells: they are deleted before the next, and
    // after a resize (no frame shown) too.
    EXPECT_EQ(frame_update(&first, second, kitty),
              "\x1b[?25l\x1b_Ga=d\x1b\\\x1b[0m\x1b[2J\x1b[1;8H<image 2>");
    EXPECT_EQ(frame_update(nullptr, second, kitty),
              "\x1b[?25l\x1b_Ga=d\x1b\\\x1b[0m\x1b[2J\x1b[1;8H<image 2>");
    // Going back to text needs the deletion as well, because the clear removes only the cells and
    // the image would stay over the page.
    const Frame text = compose_text_frame(filled_screen(' ', 0x07), {}, true);
    EXPECT_EQ(frame_update(&first, text, kitty).rfind("\x1b[?25l\x1b_Ga=d\x1b\\\x1b[0m\x1b[2J", 0),
              0u);
}

TEST(TerminalUpdate, NewSizeIsDrawnInFull) {
    const Frame a = compose_text_frame(filled_screen('a', 0x07), {}, true);
    const Frame b = compose_text_frame(filled_screen('a', 0x07), {90, 30}, true);
    ScreenModel model(90, 30);
    // The same letters stand in both frames, but in the larger one they start at row 2, column 5.
    // The old frame is given and still must not be used for a comparison cell by cell: the update
    // clears once and draws everything, so even an empty model ends up right.
    model.feed(frame_update(&a, b, xterm_codes(ColourDepth::Ansi16)));
    EXPECT_EQ(model.clears, 1);
    expect_shows(model, b, ColourDepth::Ansi16);
}

}  // namespace
}  // namespace platform::terminal
