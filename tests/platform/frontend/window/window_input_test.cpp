// The window's keys and pointer as the PC's: SDL key presses and text to BIOS key codes, and
// points of the window to the mouse driver's positions.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/frontend/window/window_keys.h"
#include "platform/frontend/window/window_layout.h"

namespace {

using platform::window::KeyAction;
using platform::window::KeyTranslation;
using platform::window::Rect;
using platform::window::Size;

// Feeds tables of cases straight to the key and layout functions, with no window opened. A key
// press goes through translate_key and typed text through text_key_codes, so that a plain letter
// gets its code from the text and a Ctrl or Alt combination from the press. The layout tests
// follow a picture from the image's size to its 4:3 size, to its rectangle in the output, and back
// from a point of the window to a mouse driver position. The expected numbers are written out,
// except in the output rectangle test, which compares with sampled_pixel for each output pixel.
struct KeyCase {
    const char* what;
    SDL_Keycode key;
    uint16_t modifiers;
    KeyAction action;
    // The scan code in the high byte and the character in the low one: Enter is 1Ch with 0Dh,
    // Ctrl+Enter 1Ch with 0Ah. Keys without a character, such as Up, have 00h there. It is 0 for
    // any action other than Key.
    uint16_t code;
    // True where the press has been dealt with but SDL may still send text for it, which must not
    // count as a second key. Ctrl+1 shows that this holds even when the press itself gives no
    // code. It is false for a plain letter, whose text is the only source of its code.
    bool text_follows;
};

// The rows also fix which modifier wins. Alt goes before Ctrl: Ctrl+Alt+F gives 2100h, the code of
// Alt+F. Ctrl goes before Super: Super+Ctrl+F gives 2106h and toggles nothing. Right Alt counts as
// Alt for F12 but not for 0, where it picks a character of the keyboard layout. Num Lock matters
// to the keypad's digits and point, not to F2.
const KeyCase KEY_CASES[] = {
    {"Enter", SDLK_RETURN, KMOD_NONE, KeyAction::Key, 0x1C0D, false},
    {"keypad Enter", SDLK_KP_ENTER, KMOD_NUM, KeyAction::Key, 0x1C0D, false},
    {"Ctrl+Enter", SDLK_RETURN, KMOD_LCTRL, KeyAction::Key, 0x1C0A, false},
    {"Esc", SDLK_ESCAPE, KMOD_NONE, KeyAction::Key, 0x011B, false},
    {"Tab", SDLK_TAB, KMOD_NONE, KeyAction::Key, 0x0F09, false},
    {"Shift+Tab", SDLK_TAB, KMOD_LSHIFT, KeyAction::Key, 0x0F00, false},
    {"Backspace", SDLK_BACKSPACE, KMOD_NONE, KeyAction::Key, 0x0E08, false},
    {"Ctrl+Backspace", SDLK_BACKSPACE, KMOD_RCTRL, KeyAction::Key, 0x0E7F, false},
    {"Up", SDLK_UP, KMOD_NONE, KeyAction::Key, 0x4800, false},
    {"Shift+Down, as the grey keys give it", SDLK_DOWN, KMOD_RSHIFT, KeyAction::Key, 0x5000, false},
    {"Ctrl+Right", SDLK_RIGHT, KMOD_LCTRL, KeyAction::Key, 0x7400, false},
    {"Alt+Left", SDLK_LEFT, KMOD_LALT, KeyAction::Key, 0x9B00, false},
    {"Home", SDLK_HOME, KMOD_NONE, KeyAction::Key, 0x4700, false},
    {"End", SDLK_END, KMOD_NONE, KeyAction::Key, 0x4F00, false},
    {"PgUp", SDLK_PAGEUP, KMOD_NONE, KeyAction::Key, 0x4900, false},
    {"Ctrl+PgDn", SDLK_PAGEDOWN, KMOD_LCTRL, KeyAction::Key, 0x7600, false},
    {"Ins", SDLK_INSERT, KMOD_NONE, KeyAction::Key, 0x5200, false},
    {"Del", SDLK_DELETE, KMOD_NONE, KeyAction::Key, 0x5300, false},
    {"F1", SDLK_F1, KMOD_NONE, KeyAction::Key, 0x3B00, false},
    {"Shift+F1", SDLK_F1, KMOD_LSHIFT, KeyAction::Key, 0x5400, false},
    {"Ctrl+F10", SDLK_F10, KMOD_LCTRL, KeyAction::Key, 0x6700, false},
    {"Alt+F4", SDLK_F4, KMOD_LALT, KeyAction::Key, 0x6B00, false},
    {"F11", SDLK_F11, KMOD_NONE, KeyAction::Key, 0x8500, false},
    {"Alt+F12", SDLK_F12, KMOD_RALT, KeyAction::Key, 0x8C00, false},
    {"Num Lock held with Caps Lock", SDLK_F2, KMOD_NUM | KMOD_CAPS, KeyAction::Key, 0x3C00, false},
    {"keypad 8 without Num Lock is Up", SDLK_KP_8, KMOD_NONE, KeyAction::Key, 0x4800, false},
    {"keypad . without Num Lock is Del", SDLK_KP_PERIOD, KMOD_NONE, KeyAction::Key, 0x5300, false},
    {"keypad 8 with Num Lock types its digit", SDLK_KP_8, KMOD_NUM, KeyAction::None, 0, false},
    {"keypad 5 without Num Lock gives nothing", SDLK_KP_5, KMOD_NONE, KeyAction::None, 0, false},
    {"a letter comes as text", SDLK_a, KMOD_NONE, KeyAction::None, 0, false},
    {"Shift+letter comes as text", SDLK_a, KMOD_LSHIFT, KeyAction::None, 0, false},
    {"Space comes as text", SDLK_SPACE, KMOD_NONE, KeyAction::None, 0, false},
    {"Ctrl+A", SDLK_a, KMOD_LCTRL, KeyAction::Key, 0x1E01, true},
    {"Ctrl+Shift+Z", SDLK_z, KMOD_RCTRL | KMOD_LSHIFT, KeyAction::Key, 0x2C1A, true},
    {"Ctrl+[", SDLK_LEFTBRACKET, KMOD_LCTRL, KeyAction::Key, 0x1A1B, true},
    {"Ctrl+Space", SDLK_SPACE, KMOD_LCTRL, KeyAction::Key, 0x3920, true},
    {"Ctrl+1 gives nothing, nor its text", SDLK_1, KMOD_LCTRL, KeyAction::None, 0, true},
    {"Alt+X", SDLK_x, KMOD_LALT, KeyAction::Key, 0x2D00, true},
    {"Alt+Shift+X", SDLK_x, KMOD_LALT | KMOD_LSHIFT, KeyAction::Key, 0x2D00, true},
    {"Alt+1", SDLK_1, KMOD_LALT, KeyAction::Key, 0x7800, true},
    {"AltGr+0 types the layout's character", SDLK_0, KMOD_RALT, KeyAction::None, 0, false},
    {"Ctrl+C is Ctrl-Break", SDLK_c, KMOD_LCTRL, KeyAction::Break, 0, true},
    {"Ctrl+Break", SDLK_PAUSE, KMOD_RCTRL, KeyAction::Break, 0, false},
    {"Pause alone gives nothing", SDLK_PAUSE, KMOD_NONE, KeyAction::None, 0, false},
    {"Ctrl+\\ ends the chain", SDLK_BACKSLASH, KMOD_LCTRL, KeyAction::EndChain, 0, true},
    {"a shift key alone", SDLK_LSHIFT, KMOD_LSHIFT, KeyAction::None, 0, false},
    // Full screen on a key that the PC's keyboard lacks; the keys it has stay the program's.
    {"Super+F toggles full screen", SDLK_f, KMOD_LGUI, KeyAction::ToggleFullscreen, 0, true},
    {"right Super+Shift+F too", SDLK_f, KMOD_RGUI | KMOD_LSHIFT, KeyAction::ToggleFullscreen, 0,
     true},
    {"Ctrl+Alt+F is the PC's Alt+F", SDLK_f, KMOD_LCTRL | KMOD_LALT, KeyAction::Key, 0x2100, true},
    {"Super+Ctrl+F is no toggle", SDLK_f, KMOD_LGUI | KMOD_LCTRL, KeyAction::Key, 0x2106, true},
    {"the Super key alone", SDLK_LGUI, KMOD_LGUI, KeyAction::None, 0, false},
};

TEST(WindowKeys, KeysPressedGiveThePcsCodes) {
    for (const KeyCase& c : KEY_CASES) {
        const KeyTranslation t = platform::window::translate_key(c.key, c.modifiers);
        EXPECT_EQ(t.action, c.action) << c.what;
        // The code is added in hexadecimal because the macro prints a uint16_t in decimal, which
        // is hard to compare with the table.
        EXPECT_EQ(t.key_code, c.code) << c.what << ": " << std::hex << t.key_code;
        EXPECT_EQ(t.text_follows, c.text_follows) << c.what;
    }
}

// Each character gives one code, in the order typed. Those on the PC's keyboard carry a scan code,
// as "a" gives 1Eh with 61h; accented ones have a scan code of 0 and their CP437 character, as "é"
// gives 0082h. Characters that cannot be typed this way give no code at all, not a substitute.
TEST(WindowKeys, TypedTextGivesTheCodesOfItsCp437Characters) {
    struct Case {
        const char* utf8;
        std::vector<uint16_t> codes;
    };
    // The malformed case is written as two adjacent literals because a hexadecimal escape takes in
    // every hex digit after it: in one literal, the "b" would become part of the number.
    const Case cases[] = {
        {"a", {0x1E61}},
        {"A", {0x1E41}},
        {" ", {0x3920}},
        {"1", {0x0231}},
        {"é", {0x0082}},
        {"àç", {0x0085, 0x0087}},
        {"É", {0x0090}},
        {"€", {}},  // not in CP437
        {"☺", {}},  // the glyph of 01h: a control, not typed as text
        {"\xff"
         "b",
         {0x3062}},    // a malformed byte is dropped, the rest kept
        {"\xc3", {}},  // a character cut short
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::window::text_key_codes(c.utf8), c.codes) << c.utf8;
}

// The width is kept and the height becomes three quarters of it, unless that would lose lines. 640
// x 400 gives 640 x 480. For 300 x 400 three quarters of the width is only 225, so the 400 lines
// are kept and the width becomes 400 * 4 / 3, rounded down to 533. An empty image stays empty.
TEST(WindowLayout, EveryModeIsShownAtFourToThree) {
    struct Case {
        Size image, shown;
    };
    const Case cases[] = {
        {{640, 400}, {640, 480}},  // text, in 80 or 40 columns: pixels 1.2 times as tall
        {{320, 200}, {320, 240}},  // modes 04h, 0Dh, 13h
        {{640, 200}, {640, 480}},  // CGA's high resolution: 2.4 times
        {{640, 350}, {640, 480}},  // EGA
        {{640, 480}, {640, 480}},  // VGA: square
        {{720, 348}, {720, 540}},  // Hercules
        {{300, 400}, {533, 400}},  // taller than 4:3: no line is lost
        {{0, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        const Size s = platform::window::shown_size(c.image);
        EXPECT_EQ(s.width, c.shown.width) << c.image.width << "x" << c.image.height;
        EXPECT_EQ(s.height, c.shown.height) << c.image.width << "x" << c.image.height;
    }
}

// The multiple is the smaller of the two whole quotients, and the rest is split evenly around the
// picture. For 1600 x 1000 and 640 x 480 both quotients are 2, which leaves margins of 160 and 20.
// If a quotient is 0, the picture is scaled down in proportion: 600 x 400 gives a width of 400 *
// 640 / 480 = 533 and a left margin of 67 / 2 = 33. Halves round down, and an empty output gives
// an empty rectangle.
TEST(WindowLayout, PictureIsAWholeMultipleWhereItFitsElseTheLargestThatFits) {
    struct Case {
        const char* what;
        Size output, shown;
        Rect want;
    };
    const Case cases[] = {
        {"text at 2x", {1280, 960}, {640, 480}, {0, 0, 1280, 960}},
        {"a larger window: 2x on black", {1600, 1000}, {640, 480}, {160, 20, 1280, 960}},
        {"full screen 1920 x 1080", {1920, 1080}, {640, 480}, {320, 60, 1280, 960}},
        {"full screen 2560 x 1440: 3x", {2560, 1440}, {640, 480}, {320, 0, 1920, 1440}},
        {"a pixel short of 2x: 1x", {1279, 960}, {640, 480}, {319, 240, 640, 480}},
        {"320 x 200 at 4x", {1280, 960}, {320, 240}, {0, 0, 1280, 960}},
        {"Hercules at 1x in the text's window", {1280, 960}, {720, 540}, {280, 210, 720, 540}},
        {"smaller than 1x: fitted", {600, 400}, {640, 480}, {33, 0, 533, 400}},
        {"smaller than 1x, narrow", {320, 600}, {640, 480}, {0, 180, 320, 240}},
        {"no output", {0, 0}, {640, 480}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const Rect r = platform::window::picture_rect(c.output, c.shown);
        EXPECT_EQ(r.x, c.want.x) << c.what;
        EXPECT_EQ(r.y, c.want.y) << c.what;
        EXPECT_EQ(r.width, c.want.width) << c.what;
        EXPECT_EQ(r.height, c.want.height) << c.what;
    }
}

// A part of the image is drawn on exactly the output pixels that show its pixels, so that a
// changed part is all that must be drawn again.
TEST(WindowLayout, OutputRectIsWhereThePartsPixelsAreShown) {
    struct Case {
        const char* what;
        Rect picture;
        Size image;
    };
    const Case cases[] = {
        {"text at 2x and 4:3: lines 2.4 rows tall", {160, 20, 1280, 960}, {640, 400}},
        {"320 x 200 at 4x", {0, 0, 1280, 960}, {320, 200}},
        {"fitted smaller than the image", {33, 0, 533, 400}, {640, 400}},
        {"Hercules at 1x", {280, 210, 720, 540}, {720, 348}},
    };
    // For each axis: the output pixels within [first, last) against the parts' pixels.
    const auto check_axis = [](const char* what, int at, int shown, int image, int from, int to,
                               int out_from, int out_to) {
        // Goes through the picture's output pixels on one axis and demands agreement both ways: a
        // pixel that shows the part but lies outside the rectangle would stay stale, and one
        // inside that shows something else would be drawn for nothing. The axes can be checked
        // apart because a rectangle is the product of its two ranges.
        for (int d = 0; d < shown; ++d) {
            const int pixel = platform::window::sampled_pixel(d, image, shown);
            const bool in_part = pixel >= from && pixel < to;
            const bool in_rect = at + d >= out_from && at + d < out_to;
            // ASSERT_EQ leaves only the lambda, so one mismatch ends this axis and the other parts
            // and cases still run. It also requires the lambda to return void.
            ASSERT_EQ(in_part, in_rect) << what << ": output " << d << " shows " << pixel;
        }
    };
    for (const Case& c : cases) {
        const Rect parts[] = {
            {0, 0, c.image.width, c.image.height},          // all of it
            {0, 0, 1, 1},                                   // the first pixel
            {c.image.width - 1, c.image.height - 1, 1, 1},  // the last
            {8, 16, 8, 16},                                 // a text cell
            {3, 5, 7, 11},
            {c.image.width - 5, 2, 20, 3},  // beyond the edge: clipped
            {4, 4, 0, 0},                   // nothing
        };
        for (const Rect& part : parts) {
            const Rect r = platform::window::output_rect(c.picture, c.image, part);
            const int right = std::min(part.x + part.width, c.image.width);
            const int bottom = std::min(part.y + part.height, c.image.height);
            check_axis(c.what, c.picture.x, c.picture.width, c.image.width, part.x, right, r.x,
                       r.x + r.width);
            check_axis(c.what, c.picture.y, c.picture.height, c.image.height, part.y, bottom, r.y,
                       r.y + r.height);
        }
    }
}

// The multiple is again the smaller whole quotient: 1920 x 1050 holds 640 x 480 three times across
// but twice down, so the window is 1280 x 960. For 320 x 240 the quotients are 6 and 4, which
// leads to the same window. A desktop too small for 1x gets the fitted size, and an empty one,
// meaning not known, gets 2x for text.
TEST(WindowLayout, FirstWindowIsTheLargestWholeMultipleThatFitsTheDesktop) {
    struct Case {
        const char* what;
        Size shown, desktop, want;
    };
    const Case cases[] = {
        {"1920 x 1080 less a panel", {640, 480}, {1920, 1050}, {1280, 960}},
        {"2560 x 1440 less a panel", {640, 480}, {2560, 1400}, {1280, 960}},
        {"3840 x 2160 less a panel", {640, 480}, {3840, 2130}, {2560, 1920}},
        {"1366 x 768 less a panel", {640, 480}, {1366, 740}, {640, 480}},
        {"mode 13h first", {320, 240}, {1920, 1050}, {1280, 960}},
        {"a desktop smaller than the screen", {640, 480}, {600, 400}, {533, 400}},
        {"desktop not known", {640, 480}, {}, {1280, 960}},
    };
    for (const Case& c : cases) {
        const Size s = platform::window::initial_window_size(c.shown, c.desktop);
        EXPECT_EQ(s.width, c.want.width) << c.what;
        EXPECT_EQ(s.height, c.want.height) << c.what;
    }
}

// Text at 2x and 4:3: a cell is 16 pixels wide and 38.4 tall, drawn 38 or 39 tall.
platform::window::PointerMapping text_mapping() {
    // Only the sizes are set here. The text flag and the column count keep their defaults, and the
    // cases below rely on those being text in 80 columns.
    platform::window::PointerMapping m;
    m.window = {1280, 960};
    m.output = {1280, 960};
    m.picture = {0, 0, 1280, 960};
    m.image = {640, 400};
    return m;
}

// In text a position is the cell's column and row times 8, so the last cell of 80 x 25 is 632,
// 192; with 40 columns, each column counts 16. In graphics the image is scaled to 640 x 200: in
// mode 12h the point 1439, 979 is pixel 639, 479, and 479 * 200 / 480 rounds down to 199. Points
// outside the picture, or even outside the window, are taken to its nearest edge.
TEST(WindowLayout, PointsOfTheWindowAreDriverPositions) {
    using platform::window::DriverPosition;
    using platform::window::PointerMapping;
    PointerMapping larger = text_mapping();  // a whole multiple on black
    larger.window = larger.output = {1600, 1000};
    larger.picture = {160, 20, 1280, 960};
    PointerMapping full = text_mapping();
    full.window = full.output = {1920, 1080};
    full.picture = {320, 60, 1280, 960};
    PointerMapping fitted = text_mapping();  // smaller than 1x
    fitted.window = fitted.output = {600, 400};
    fitted.picture = {33, 0, 533, 400};
    PointerMapping dense = text_mapping();  // a high-density display: 2 pixels a point
    // Mouse points are in the window's units and the picture in the output's pixels, so the two
    // sizes must stay apart. Here point 320, 240 is output pixel 640, 480, which shows image pixel
    // 320, 200: column 40 and row 12, hence 320, 96.
    dense.window = {640, 480};
    PointerMapping forty = text_mapping();
    forty.columns = 40;
    PointerMapping mode13 = text_mapping();
    mode13.text = false;
    mode13.image = {320, 200};
    // Copied from larger once its margins are set, so that mode 12h is also tested with black
    // around the picture.
    PointerMapping mode12 = larger;
    mode12.text = false;
    mode12.image = {640, 480};
    struct Case {
        const char* what;
        // A reference, so every mapping must be a variable that outlives the table.
        const PointerMapping& mapping;
        int x, y;
        DriverPosition want;
    };
    const PointerMapping text = text_mapping();
    const Case cases[] = {
        {"top-left cell", text, 0, 0, {0, 0}},
        {"the cell's last pixel", text, 15, 37, {0, 0}},
        {"the next cell, as drawn", text, 16, 38, {8, 8}},
        {"row 5 begins where it is drawn", text, 0, 192, {0, 40}},
        {"and row 4 ends there", text, 0, 191, {0, 32}},
        {"bottom-right cell", text, 1279, 959, {632, 192}},
        {"beside the window", text, 5000, -20, {632, 0}},
        {"left of the picture on black", larger, 100, 500, {0, 96}},
        {"below the picture on black", larger, 800, 999, {320, 192}},
        {"the picture's first cell", larger, 160, 20, {0, 0}},
        {"full screen, its middle", full, 960, 540, {320, 96}},
        {"full screen, the last cell", full, 1599, 1019, {632, 192}},
        {"full screen, above the picture", full, 330, 10, {0, 0}},
        {"fitted, its middle", fitted, 299, 200, {320, 96}},
        {"high-density display", dense, 320, 240, {320, 96}},
        {"40 columns: 16 a cell", forty, 40, 0, {16, 0}},
        {"mode 13h scaled to 640 x 200", mode13, 640, 480, {320, 100}},
        {"mode 12h, last pixel", mode12, 1439, 979, {639, 199}},
        {"mode 12h, left of the picture", mode12, 0, 500, {0, 100}},
    };
    for (const Case& c : cases) {
        const DriverPosition p = platform::window::driver_position(c.mapping, c.x, c.y);
        EXPECT_EQ(p.x, c.want.x) << c.what;
        EXPECT_EQ(p.y, c.want.y) << c.what;
    }
}

TEST(WindowLayout, GraphicsPointerSitsOnTheImageAndButtonsAreTheDrivers) {
    int x = 0, y = 0;
    platform::window::image_point({320, 200}, {320, 100}, &x, &y);
    EXPECT_EQ(x, 160);
    EXPECT_EQ(y, 100);
    platform::window::image_point({640, 480}, {639, 199}, &x, &y);
    EXPECT_EQ(x, 639);
    EXPECT_EQ(y, 477);

    using platform::window::driver_buttons;
    // SDL's mask has the middle button as 2 and the right one as 4, the driver the other way
    // round, so the mask cannot be passed on as it is. Buttons beyond these three are dropped:
    // left, right and X1 together give 3.
    EXPECT_EQ(driver_buttons(SDL_BUTTON_LMASK), 1);
    EXPECT_EQ(driver_buttons(SDL_BUTTON_RMASK), 2);
    EXPECT_EQ(driver_buttons(SDL_BUTTON_MMASK), 4);
    EXPECT_EQ(driver_buttons(SDL_BUTTON_LMASK | SDL_BUTTON_RMASK | SDL_BUTTON_X1MASK), 3);
}

}  // namespace
