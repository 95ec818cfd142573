// A graphics mode's picture as the terminal front end draws it through chafa: the colours that
// the cells show at each depth, and the framing of sixels and kitty images.
#include "platform/frontend/terminal/terminal_picture.h"

#include <gtest/gtest.h>

#include <set>

namespace platform::terminal {
namespace {

constexpr uint32_t BROWN = 0xAA5500, BLUE = 0x0000AA, WHITE = 0xFFFFFF, BLACK = 0x000000;

// A picture with its left half in one colour and its right half in another.
RgbImage halves(int width, int height, uint32_t left, uint32_t right) {
    RgbImage image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<size_t>(width * height * 3));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t c = x < width / 2 ? left : right;
            uint8_t* p = &image.pixels[static_cast<size_t>((y * width + x) * 3)];
            p[0] = static_cast<uint8_t>(c >> 16);
            p[1] = static_cast<uint8_t>(c >> 8);
            p[2] = static_cast<uint8_t>(c);
        }
    }
    return image;
}

TerminalCodes codes_with(ColourDepth colours, PictureMode picture = PictureMode::Symbols) {
    TerminalCodes codes = xterm_codes(colours);
    codes.picture = picture;
    return codes;
}

// What a cell shows: its foreground where its glyph has ink, its background where it has paper.
std::set<int> shown(const TerminalCell& cell, ColourDepth depth) {
    const auto value = [depth](const CellColour& c) {
        return depth == ColourDepth::TrueColour   ? static_cast<int>(c.rgb)
               : depth == ColourDepth::Palette256 ? int{c.palette}
                                                  : int{c.index};
    };
    if (cell.glyph == U' ') return {value(cell.background)};
    if (cell.glyph == U'\u2588') return {value(cell.foreground)};
    return {value(cell.foreground), value(cell.background)};
}

TEST(TerminalPicture, CellsShowThePicturesColoursAtEveryDepth) {
    struct Case {
        ColourDepth depth;
        int left, right;
    };
    const Case cases[] = {
        {ColourDepth::Ansi16, 6, 1},  // the PC's own colours, brown and blue
        {ColourDepth::Ansi8, 6, 1},
        {ColourDepth::Palette256, 130, 19},  // the palette's nearest
        {ColourDepth::TrueColour, static_cast<int>(BROWN), static_cast<int>(BLUE)},
    };
    const RgbImage image = halves(640, 480, BROWN, BLUE);
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.depth));
        PictureDrawer drawer;
        const Frame f = drawer.compose(image, {80, 25}, codes_with(c.depth));
        ASSERT_EQ(f.screen, (CellBox{0, 7, 25, 66}));
        EXPECT_TRUE(f.image.empty());
        EXPECT_FALSE(f.cursor.visible);
        for (int row = 0; row < 25; ++row) {
            EXPECT_TRUE(f.at(row, 6).terminal_colours);
            EXPECT_TRUE(f.at(row, 73).terminal_colours);
            for (int column = 7; column < 73; ++column) {
                const TerminalCell& cell = f.at(row, column);
                ASSERT_FALSE(cell.terminal_colours) << row << "," << column;
                if (column == 39 || column == 40) continue;  // where the halves meet
                EXPECT_EQ(shown(cell, c.depth), std::set<int>{column < 40 ? c.left : c.right})
                    << row << "," << column;
            }
        }
    }
}

TEST(TerminalPicture, WithoutColoursTheSymbolsAloneShowThePicture) {
    PictureDrawer drawer;
    const Frame f = drawer.compose(halves(320, 200, WHITE, BLACK), {80, 25},
                                   codes_with(ColourDepth::Monochrome));
    for (int column = 7; column < 73; ++column)
        EXPECT_TRUE(f.at(12, column).terminal_colours) << column;
    EXPECT_EQ(f.at(12, 10).glyph, U'\u2588');
    EXPECT_EQ(f.at(12, 70).glyph, U' ');
}

TEST(TerminalPicture, PixelModesFrameTheirImageForTheBox) {
    const RgbImage image = halves(320, 200, BROWN, BLUE);
    const TerminalSize size{80, 25, 800, 500};  // cells of 10 x 20 pixels
    PictureDrawer drawer;

    const Frame sixel =
        drawer.compose(image, size, codes_with(ColourDepth::TrueColour, PictureMode::Sixel));
    EXPECT_EQ(sixel.screen, (CellBox{0, 8, 24, 64}));
    ASSERT_GT(sixel.image.size(), 20u);
    EXPECT_EQ(sixel.image.rfind("\x1bP", 0), 0u);  // DCS ... q: sixel data
    EXPECT_NE(sixel.image.find("q\"1;1;640;480"), std::string::npos) << sixel.image.substr(0, 40);
    EXPECT_EQ(sixel.image.substr(sixel.image.size() - 2), "\x1b\\");
    for (const TerminalCell& cell : sixel.cells)
        EXPECT_TRUE(cell.terminal_colours);

    const Frame kitty =
        drawer.compose(image, size, codes_with(ColourDepth::TrueColour, PictureMode::Kitty));
    EXPECT_EQ(kitty.screen, (CellBox{0, 7, 25, 66}));
    EXPECT_EQ(kitty.image.rfind("\x1b_G", 0), 0u);  // APC G: a kitty graphics command
    EXPECT_NE(kitty.image.find("c=66,r=25"), std::string::npos) << kitty.image.substr(0, 60);
    EXPECT_EQ(kitty.image.substr(kitty.image.size() - 2), "\x1b\\");

    // Sixels need the cells' pixels: a terminal that does not tell them gets symbols.
    EXPECT_EQ(usable_picture_mode(PictureMode::Sixel, {80, 25}), PictureMode::Symbols);
    EXPECT_EQ(usable_picture_mode(PictureMode::Kitty, {80, 25}), PictureMode::Kitty);
    const Frame fallback =
        drawer.compose(image, {80, 25}, codes_with(ColourDepth::TrueColour, PictureMode::Sixel));
    EXPECT_TRUE(fallback.image.empty());
    EXPECT_FALSE(fallback.at(12, 20).terminal_colours);
}

TEST(TerminalPicture, SamePictureGivesTheSameFrameAndAChangeShows) {
    RgbImage image = halves(640, 480, BROWN, BLUE);
    const TerminalCodes codes = codes_with(ColourDepth::Ansi16);
    PictureDrawer drawer;
    const Frame first = drawer.compose(image, {80, 25}, codes);
    EXPECT_EQ(frame_update(&first, drawer.compose(image, {80, 25}, codes), codes), "");
    for (int y = 0; y < 480; ++y)
        for (int x = 600; x < 640; ++x)
            image.pixels[static_cast<size_t>((y * 640 + x) * 3)] = 0xAA;  // blue to magenta
    const Frame changed = drawer.compose(image, {80, 25}, codes);
    EXPECT_EQ(shown(changed.at(12, 72), ColourDepth::Ansi16), std::set<int>{5});
    EXPECT_EQ(shown(changed.at(12, 50), ColourDepth::Ansi16), std::set<int>{1});
    // A terminal smaller than 80 x 25: the message.
    EXPECT_EQ(drawer.compose(image, {60, 20}, codes).screen, CellBox{});
}

}  // namespace
}  // namespace platform::terminal
