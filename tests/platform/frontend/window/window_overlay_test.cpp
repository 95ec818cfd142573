// What the window adds to the rendered screen: blinking cells, the cursor, the mouse pointer,
// the bell's flash.
#include <gtest/gtest.h>

#include "platform/frontend/window/window_overlay.h"
#include "platform/video/text_palette.h"

namespace {

using platform::Rgb;
using platform::RgbImage;
using platform::TextScreen;

// 25 rows of 16 lines fill the 400 lines of picture that render() makes.
constexpr int CELL_HEIGHT = 16;
constexpr int GLYPH_X = 3, GLYPH_Y = 8;  // the one pixel of every test glyph

// Pixels are stored line by line, three bytes each. Nothing checks the range, so x and y must lie
// inside the image.
Rgb at(const RgbImage& image, int x, int y) {
    const size_t i = (size_t(y) * image.width + x) * 3;
    return {image.pixels[i], image.pixels[i + 1], image.pixels[i + 2]};
}

bool same(Rgb a, Rgb b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

// A text screen and its picture as the renderer draws it: each cell its background, and a
// character other than a blank one pixel of its foreground.
struct TextFixture {
    TextScreen screen;
    RgbImage image;

    // Starts from a screen on which no cell blinks and no cursor shows: blanks in attribute 0x17,
    // grey (7) on blue (1), with the blink bit 7 clear. Each test then adds just what it is about.
    TextFixture(int columns = 80) {
        screen.columns = columns;
        screen.cursor_visible = false;
        for (auto& row : screen.characters)
            for (uint8_t& c : row)
                c = ' ';
        for (auto& row : screen.attributes)
            for (uint8_t& a : row)
                a = 0x17;
    }

    void put(int row, int column, uint8_t character, uint8_t attribute) {
        screen.characters[row][column] = character;
        screen.attributes[row][column] = attribute;
    }

    // 8 pixels at 80 columns and 16 at 40, so that a row is 640 pixels wide either way.
    int cell_width() const { return 640 / screen.columns; }

    // Draws the whole picture again from the screen's present state into the one member image. The
    // reference it returns therefore shows the latest call, not an earlier state.
    const RgbImage& render() {
        image.width = 640;
        image.height = 400;
        image.pixels.assign(640 * 400 * 3, 0);
        for (int row = 0; row < 25; ++row) {
            for (int column = 0; column < screen.columns; ++column) {
                const auto c = platform::cell_colours(screen.attributes[row][column], false);
                for (int y = 0; y < CELL_HEIGHT; ++y) {
                    for (int x = 0; x < cell_width(); ++x) {
                        const bool glyph =
                            screen.characters[row][column] != ' ' && x == GLYPH_X && y == GLYPH_Y;
                        set(column * cell_width() + x, row * CELL_HEIGHT + y,
                            glyph ? c.foreground : c.background);
                    }
                }
            }
        }
        return image;
    }

    void set(int x, int y, Rgb c) {
        const size_t i = (size_t(y) * image.width + x) * 3;
        image.pixels[i] = c.r;
        image.pixels[i + 1] = c.g;
        image.pixels[i + 2] = c.b;
    }

    // Draws on a copy of a fresh picture, so overlays of earlier calls do not add up, and a later
    // render() can serve as the picture without overlays to compare with.
    RgbImage overlaid(bool blink_on) {
        RgbImage out = render();
        platform::window::draw_text_overlays(out, screen, blink_on);
        return out;
    }

    // The cell's pixels other than those its overlay may change are unchanged.
    Rgb pixel(const RgbImage& out, int row, int column, int x, int y) const {
        // x and y count from the cell's top left corner: row 2, column 3, x 0, y 13 is the image's
        // pixel 24, 45 at 80 columns.
        return at(out, column * cell_width() + x, row * CELL_HEIGHT + y);
    }
};

const Rgb BLUE = platform::pc_colour(1), GREY = platform::pc_colour(7);
const Rgb BROWN = platform::pc_colour(6), BLACK = platform::pc_colour(0);
const Rgb YELLOW = platform::pc_colour(14);

// Counts over the size of a, so b must be at least as large. An exact count also catches pixels
// changed outside the cell under test.
int changed_pixels(const RgbImage& a, const RgbImage& b) {
    int n = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            n += !same(at(a, x, y), at(b, x, y));
    return n;
}

TEST(WindowOverlay, CursorIsAnUnderlineOrABlockInItsCellsForegroundWhileOn) {
    TextFixture f;
    f.put(2, 3, 'A', 0x1E);
    f.screen.cursor_visible = true;
    f.screen.cursor_row = 2;
    f.screen.cursor_column = 3;
    f.screen.cursor_shape = 0x0607;  // the BIOS's underline, on the scale of 8 lines
    RgbImage out = f.overlaid(true);
    EXPECT_TRUE(same(f.pixel(out, 2, 3, 0, 13), YELLOW));
    EXPECT_TRUE(same(f.pixel(out, 2, 3, 7, 14), YELLOW));
    EXPECT_TRUE(same(f.pixel(out, 2, 3, 0, 12), BLUE));
    EXPECT_TRUE(same(f.pixel(out, 2, 3, 0, 15), BLUE));
    // Two lines of 8 pixels.
    EXPECT_EQ(changed_pixels(out, f.render()), 16);

    f.screen.cursor_shape = 0x0007;  // the whole cell
    out = f.overlaid(true);
    EXPECT_EQ(changed_pixels(out, f.render()), 8 * 16 - 1);  // the glyph's pixel was yellow
    EXPECT_TRUE(same(f.pixel(out, 2, 3, 0, 0), YELLOW));

    EXPECT_EQ(changed_pixels(f.overlaid(false), f.render()), 0) << "off phase";
    f.screen.cursor_visible = false;  // start line bit 5
    EXPECT_EQ(changed_pixels(f.overlaid(true), f.render()), 0) << "hidden";
    f.screen.cursor_visible = true;
    // The rows are 0 to 24. No change at all also rules out a cursor moved to the nearest row that
    // exists.
    f.screen.cursor_row = 25;  // off the screen
    EXPECT_EQ(changed_pixels(f.overlaid(true), f.render()), 0) << "off the screen";
}

TEST(WindowOverlay, BlinkingCellsShowOnlyTheirBackgroundInTheOffPhase) {
    TextFixture f;
    f.put(4, 10, 'B', 0x9E);  // blinking yellow on blue
    // The same colours without bit 7, in the next cell: it must keep its glyph while its neighbour
    // loses its own.
    f.put(4, 11, 'C', 0x1E);
    EXPECT_TRUE(platform::window::screen_blinks(f.screen));
    EXPECT_EQ(changed_pixels(f.overlaid(true), f.render()), 0);
    const RgbImage off = f.overlaid(false);
    EXPECT_TRUE(same(f.pixel(off, 4, 10, GLYPH_X, GLYPH_Y), BLUE));
    EXPECT_TRUE(same(f.pixel(off, 4, 11, GLYPH_X, GLYPH_Y), YELLOW));
    // A glyph is one pixel, so hiding one character changes exactly one.
    EXPECT_EQ(changed_pixels(off, f.render()), 1);

    TextFixture still;
    EXPECT_FALSE(platform::window::screen_blinks(still.screen));
    still.screen.cursor_visible = true;
    EXPECT_TRUE(platform::window::screen_blinks(still.screen)) << "a visible cursor blinks";
}

TEST(WindowOverlay, SoftwarePointerInvertsItsCellsColoursAndStopsItsBlink) {
    TextFixture f;
    f.put(5, 6, 'P', 0x9F);  // blinking white on blue: under the pointer brown, glyph black
    f.screen.pointer_state = 0;
    f.screen.pointer_row = 5;
    f.screen.pointer_column = 6;
    // The blink bit is set in 0x9F, yet both phases must give the same picture: a pointer cell
    // that blinked would lose its black glyph pixel when the phase is off.
    for (const bool phase : {true, false}) {
        const RgbImage out = f.overlaid(phase);
        EXPECT_TRUE(same(f.pixel(out, 5, 6, GLYPH_X, GLYPH_Y), BLACK)) << phase;
        EXPECT_TRUE(same(f.pixel(out, 5, 6, 0, 0), BROWN)) << phase;
        EXPECT_TRUE(same(f.pixel(out, 5, 7, 0, 0), BLUE)) << phase;
        // The whole cell changes: its background goes from colour 1 to 6 and its glyph from 15 to
        // 0.
        EXPECT_EQ(changed_pixels(out, f.render()), 8 * 16) << phase;
    }
    f.screen.pointer_state = -1;  // hidden
    EXPECT_EQ(changed_pixels(f.overlaid(true), f.render()), 0);
}

TEST(WindowOverlay, HardwarePointerIsABlockCursorInPlaceOfTheBiosCursor) {
    TextFixture f;
    f.screen.cursor_visible = true;  // at 0,0
    f.screen.pointer_state = 0;
    f.screen.pointer_is_hardware_cursor = true;
    f.screen.pointer_row = 12;
    f.screen.pointer_column = 39;
    RgbImage out = f.overlaid(true);
    EXPECT_TRUE(same(f.pixel(out, 12, 39, 0, 0), GREY));
    EXPECT_TRUE(same(f.pixel(out, 12, 39, 7, 15), GREY));
    // One cell of the pointer and no more: a cursor drawn at 0,0 as well would raise the count.
    EXPECT_EQ(changed_pixels(out, f.render()), 8 * 16);
    // Unlike the software pointer, this one follows the blink phase and is gone in the off phase.
    EXPECT_EQ(changed_pixels(f.overlaid(false), f.render()), 0);
}

TEST(WindowOverlay, FortyColumnCellsAreTwiceAsWide) {
    TextFixture f(40);
    f.screen.cursor_visible = true;
    f.screen.cursor_row = 0;
    f.screen.cursor_column = 1;
    f.screen.cursor_shape = 0x0007;
    const RgbImage out = f.overlaid(true);
    // Column 1 covers x 16 to 31 here (640 / 40 = 16 pixels a cell), so the checks sit on both
    // sides of each edge.
    EXPECT_TRUE(same(at(out, 15, 0), BLUE));
    EXPECT_TRUE(same(at(out, 16, 0), GREY));
    EXPECT_TRUE(same(at(out, 31, 15), GREY));
    EXPECT_TRUE(same(at(out, 32, 0), BLUE));
}

TEST(WindowOverlay, NothingIsAddedToAGraphicsModeOrABlankedDisplay) {
    TextFixture f;
    f.screen.cursor_visible = true;
    f.put(0, 0, 'X', 0x9E);
    f.screen.text = false;
    // On a text screen the off phase would take away the blinking glyph's pixel.
    EXPECT_EQ(changed_pixels(f.overlaid(false), f.render()), 0);
    EXPECT_FALSE(platform::window::screen_blinks(f.screen));
    // Back to text, so that the missing signal alone must keep the overlays away.
    f.screen.text = true;
    f.screen.signal_on = false;
    EXPECT_EQ(changed_pixels(f.overlaid(false), f.render()), 0);
}

TEST(WindowOverlay, GraphicsPointerIsAnArrowFromItsTipAndStaysInTheImage) {
    RgbImage image;
    image.width = 320;
    image.height = 200;
    // A grey in all three channels, from which the arrow's black outline and white inside both
    // differ.
    image.pixels.assign(320 * 200 * 3, 0x40);
    platform::window::draw_graphics_pointer(image, 100, 50);
    EXPECT_TRUE(same(at(image, 100, 50), BLACK));  // the tip's outline
    EXPECT_TRUE(same(at(image, 101, 53), Rgb{0xFF, 0xFF, 0xFF}));
    EXPECT_TRUE(same(at(image, 99, 50), Rgb{0x40, 0x40, 0x40}));
    platform::window::draw_graphics_pointer(image, 318, 198);  // mostly off the image
    EXPECT_TRUE(same(at(image, 318, 198), BLACK));

    // Each channel becomes 255 less its value, the arrow drawn before included: 0x00 gives 0xFF
    // and 0x40 gives 0xBF.
    platform::window::invert_colours(image);
    EXPECT_TRUE(same(at(image, 100, 50), Rgb{0xFF, 0xFF, 0xFF}));
    EXPECT_TRUE(same(at(image, 0, 0), Rgb{0xBF, 0xBF, 0xBF}));
}

}  // namespace
