// What a new frame changes in the window: the rectangles where two frames differ, a blink
// phase that changes no pixel, and the changed part alone scaled into the window's pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

#include "platform/frontend/window/window_frame.h"
#include "platform/frontend/window/window_overlay.h"
#include "platform/video/text_palette.h"

namespace platform::window {
void PrintTo(const Rect& r, std::ostream* os) {
    *os << "{" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << "}";
}
}  // namespace platform::window

namespace {

using platform::RgbImage;
using platform::TextScreen;
using platform::window::Rect;
using Rects = std::vector<Rect>;

constexpr int TEXT_WIDTH = 640, TEXT_HEIGHT = 400, CELL_WIDTH = 8, CELL_HEIGHT = 16;

RgbImage image_of(int width, int height, uint8_t value = 0) {
    RgbImage image;
    image.width = width;
    image.height = height;
    image.pixels.assign(size_t(width) * height * 3, value);
    return image;
}

void change(RgbImage& image, int x, int y) {
    image.pixels[(size_t(y) * image.width + x) * 3 + 1] ^= 0x40;
}

TEST(WindowFrame, ChangedRectsAreTheRunsOfRowsThatDifferAsWideAsTheirDifferences) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> changed;  // x, y
        Rects want;
    };
    const Case cases[] = {
        {"the same frame", {}, {}},
        {"one pixel", {{5, 7}}, {{5, 7, 1, 1}}},
        {"the first and the last pixel", {{0, 0}, {39, 29}}, {{0, 0, 1, 1}, {39, 29, 1, 1}}},
        {"rows next to each other: one rectangle", {{10, 3}, {2, 4}, {20, 5}}, {{2, 3, 19, 3}}},
        {"a row between: two", {{10, 3}, {12, 5}}, {{10, 3, 1, 1}, {12, 5, 1, 1}}},
        {"two in a row: from one to the other", {{1, 9}, {30, 9}}, {{1, 9, 30, 1}}},
    };
    for (const Case& c : cases) {
        const RgbImage before = image_of(40, 30, 0x11);
        RgbImage after = before;
        for (const auto& [x, y] : c.changed)
            change(after, x, y);
        EXPECT_EQ(platform::window::changed_rects(before, after), c.want) << c.what;
    }
    EXPECT_EQ(platform::window::changed_rects(image_of(40, 30), image_of(20, 10)),
              (Rects{{0, 0, 20, 10}}))
        << "another size: all of it";
    EXPECT_EQ(platform::window::changed_rects(RgbImage{}, image_of(20, 10)),
              (Rects{{0, 0, 20, 10}}))
        << "nothing shown before";
    EXPECT_EQ(platform::window::changed_rects(image_of(20, 10), RgbImage{}), Rects{})
        << "nothing to show";
}

// A text screen's picture as the renderer draws it: each cell its background, and a
// character other than a blank one pixel of its foreground.
RgbImage render(const TextScreen& screen) {
    RgbImage image = image_of(TEXT_WIDTH, TEXT_HEIGHT);
    for (int row = 0; row < 25; ++row) {
        for (int column = 0; column < 80; ++column) {
            const auto c = platform::cell_colours(screen.attributes[row][column], false);
            for (int y = 0; y < CELL_HEIGHT; ++y) {
                for (int x = 0; x < CELL_WIDTH; ++x) {
                    const bool glyph = screen.characters[row][column] != ' ' && x == 3 && y == 8;
                    const platform::Rgb p = glyph ? c.foreground : c.background;
                    uint8_t* out = &image.pixels[(size_t(row * CELL_HEIGHT + y) * TEXT_WIDTH +
                                                  column * CELL_WIDTH + x) *
                                                 3];
                    out[0] = p.r;
                    out[1] = p.g;
                    out[2] = p.b;
                }
            }
        }
    }
    return image;
}

// Where the two blink phases of the screen differ: all that a phase draws again.
Rects blink_rects(const TextScreen& screen) {
    RgbImage on = render(screen), off = on;
    platform::window::draw_text_overlays(on, screen, true);
    platform::window::draw_text_overlays(off, screen, false);
    return platform::window::changed_rects(on, off);
}

TEST(WindowFrame, BlinkPhasesDifferOnlyWhereAGlyphOrACursorBlinks) {
    TextScreen screen;
    screen.cursor_visible = false;
    for (auto& row : screen.characters)
        for (uint8_t& c : row)
            c = ' ';
    for (auto& row : screen.attributes)
        for (uint8_t& a : row)
            a = 0x17;
    screen.attributes[3][4] = 0x9E;  // a blinking blank: nothing to see blink
    EXPECT_TRUE(platform::window::screen_blinks(screen));
    EXPECT_EQ(blink_rects(screen), Rects{});

    screen.characters[6][7] = 'B';  // a blinking glyph: its one pixel
    screen.attributes[6][7] = 0x9E;
    EXPECT_EQ(blink_rects(screen), (Rects{{7 * CELL_WIDTH + 3, 6 * CELL_HEIGHT + 8, 1, 1}}));

    // The reader's pointer, the hardware cursor as a block: its whole cell.
    screen.attributes[6][7] = 0x1E;
    screen.pointer_state = 0;
    screen.pointer_is_hardware_cursor = true;
    screen.pointer_row = 12;
    screen.pointer_column = 39;
    EXPECT_EQ(blink_rects(screen),
              (Rects{{39 * CELL_WIDTH, 12 * CELL_HEIGHT, CELL_WIDTH, CELL_HEIGHT}}));
}

// Every pixel of the target: within the area and the picture the image's pixel under its
// centre, in the target's layout; elsewhere untouched.
TEST(WindowFrame, ScalerDrawsTheAreaAloneFromThePixelsUnderTheCentres) {
    constexpr uint32_t UNTOUCHED = 0x12345678;
    RgbImage image = image_of(5, 3);
    for (size_t i = 0; i < image.pixels.size(); ++i)
        image.pixels[i] = static_cast<uint8_t>(i * 37 + 1);
    const Rect picture{2, 1, 13, 9};
    platform::window::PictureScaler scaler;
    scaler.set_layout(picture, {image.width, image.height});
    struct Case {
        const char* what;
        Rect area;
    };
    const Case cases[] = {
        {"all of the picture", picture},
        {"a part", {6, 3, 4, 5}},
        {"beyond the picture: clipped", {0, 0, 9, 20}},
        {"outside it", {16, 0, 4, 12}},
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> pixels(20 * 12, UNTOUCHED);
        platform::window::PixelTarget target;
        target.pixels = pixels.data();
        target.pitch_pixels = 20;
        target.size = {20, 12};
        target.red_shift = 8;  // blue, green, red, alpha
        target.green_shift = 16;
        target.blue_shift = 24;
        target.fixed_bits = 0xFF;
        scaler.draw(image, c.area, target);
        for (int y = 0; y < 12; ++y) {
            for (int x = 0; x < 20; ++x) {
                const auto inside = [x, y](const Rect& r) {
                    return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
                };
                uint32_t want = UNTOUCHED;
                if (inside(picture) && inside(c.area)) {
                    const int sx = platform::window::sampled_pixel(x - picture.x, 5, 13);
                    const int sy = platform::window::sampled_pixel(y - picture.y, 3, 9);
                    const uint8_t* p = &image.pixels[(size_t(sy) * 5 + sx) * 3];
                    want = uint32_t{p[0]} << 8 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 24 | 0xFF;
                }
                ASSERT_EQ(pixels[size_t(y) * 20 + x], want) << c.what << " at " << x << "," << y;
            }
        }
    }
}

}  // namespace
