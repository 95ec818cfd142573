// The console library's screen on a machine: start-up, windows, colours, cursor, clearing,
// writing with wrap and scroll, and the video BIOS functions it stands on.
#include <gtest/gtest.h>

#include "platform/crt/crt.h"
#include "platform/crt/screen_output.h"
#include "tests/console/crt_fixture.h"

namespace console_test {
namespace {

using platform::Regs;
using test_support::regs;

// The video mode in force when the program starts: the text modes 0 to 3 and the monochrome
// one stay, 40-column ones included; any other mode gives mode 3.
TEST(CrtStartup, KeepsATextModeAndSetsModeThreeOtherwise) {
    const struct {
        const char* options;
        int mode_after;
        int columns;
    } cases[] = {
        {"--start-mode=03", 0x03, 80}, {"--start-mode=02", 0x02, 80}, {"--start-mode=01", 0x01, 40},
        {"--start-mode=00", 0x00, 40}, {"--start-mode=13", 0x03, 80}, {"--start-mode=12", 0x03, 80},
        {"--start-mode=07", 0x07, 80},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        ConsoleMachine m({c.options});
        crt::Crt crt(m.pc());
        EXPECT_EQ(m.machine.intr(0x10, platform_test::ax_call(0x0F00)).al(), c.mode_after);
        EXPECT_EQ(crt.video_segment, c.mode_after == 0x07 ? 0xB000 : 0xB800);
        EXPECT_EQ(crt.screen_columns, c.columns);
        EXPECT_EQ(crt.window.right, c.columns - 1);
        EXPECT_EQ(crt.window.bottom, 24);
    }
}

// The colours of the cell under the cursor, the blink bit dropped.
TEST(CrtStartup, TakesTheColoursUnderTheCursorWithoutBlinking) {
    ConsoleMachine m;
    m.pc().write8(COLOUR_TEXT, (10 * 80 + 20) * 2 + 1, 0xCE);
    m.machine.intr(0x10, regs(0x0200).dx((10 << 8) | 20));
    crt::Crt crt(m.pc());
    EXPECT_EQ(crt.text_attribute, 0x4E);
    crt::clear_window(crt);
    EXPECT_EQ(m.attr_at(0, 0), 0x4E);
    EXPECT_EQ(m.attr_at(24, 79), 0x4E);
    EXPECT_EQ(m.cursor(), std::make_pair(0, 0));
}

TEST(CrtScreen, ColoursComposeTheAttribute) {
    ConsoleMachine m;
    crt::Crt crt(m.pc());
    crt::set_text_background(crt, 1);
    crt::set_text_colour(crt, 14);
    EXPECT_EQ(crt.text_attribute, 0x1E);
    crt::set_text_background(crt, 6);
    EXPECT_EQ(crt.text_attribute, 0x6E);  // the text colour stays
    crt::set_text_background(crt, 12);    // background colours are 0-7
    EXPECT_EQ(crt.text_attribute, 0x4E);
    crt::set_text_colour(crt, 15 + 128);
    EXPECT_EQ(crt.text_attribute, 0xCF);
    crt::set_text_colour(crt, 2);
    EXPECT_EQ(crt.text_attribute, 0x42);
}

TEST(CrtScreen, WindowsAndCursorPositionsThatDoNotFitAreIgnored) {
    ConsoleMachine m;
    crt::Crt crt(m.pc());
    crt::set_window(crt, 9, 6, 72, 22);
    EXPECT_EQ(m.cursor(), std::make_pair(5, 8));
    crt::goto_xy(crt, 64, 17);
    EXPECT_EQ(crt::where_x(crt), 64);
    EXPECT_EQ(crt::where_y(crt), 17);
    crt::goto_xy(crt, 65, 1);  // beyond the window: the cursor stays
    crt::goto_xy(crt, 1, 18);
    crt::goto_xy(crt, 0, 3);
    EXPECT_EQ(m.cursor(), std::make_pair(21, 71));
    const struct {
        int x1, y1, x2, y2;
    } refused[] = {{0, 1, 10, 10}, {10, 1, 9, 10}, {1, 1, 81, 25}, {1, 5, 80, 26}, {1, 6, 80, 5}};
    for (const auto& w : refused) {
        crt::set_window(crt, w.x1, w.y1, w.x2, w.y2);
        EXPECT_EQ(crt.window.left, 8);
        EXPECT_EQ(crt.window.top, 5);
        EXPECT_EQ(crt.window.right, 71);
        EXPECT_EQ(crt.window.bottom, 21);
    }
}

// Clearing, writing, wrapping at the right edge and scrolling stay inside the window; the
// rows that come in take the colours current at that time.
TEST(CrtScreen, WritesWrapAndScrollInsideTheWindow) {
    ConsoleMachine m;
    m.fill_screen('#', 0x07);
    crt::Crt crt(m.pc());
    crt::set_window(crt, 11, 3, 15, 5);  // 5 x 3
    crt::set_text_background(crt, 1);
    crt::set_text_colour(crt, 14);
    crt::clear_window(crt);
    crt::write_text(crt, "ABCDEFG");
    EXPECT_EQ(m.row_text(2, 10, 5), "ABCDE");
    EXPECT_EQ(m.row_text(3, 10, 5), "FG   ");
    EXPECT_EQ(m.row_text(2, 9, 1), "#");
    EXPECT_EQ(m.row_text(2, 15, 1), "#");
    crt::goto_xy(crt, 1, 3);
    crt::set_text_background(crt, 6);
    crt::write_text(crt, "HIJKL");  // fills the last row: the window scrolls at once
    EXPECT_EQ(m.row_text(1, 10, 5), "#####");
    EXPECT_EQ(m.row_text(2, 10, 5), "FG   ");
    EXPECT_EQ(m.row_text(3, 10, 5), "HIJKL");
    EXPECT_EQ(m.row_text(4, 10, 5), "     ");
    EXPECT_EQ(m.attr_at(3, 10), 0x6E);
    EXPECT_EQ(m.attr_at(2, 10), 0x1E);
    EXPECT_EQ(m.attr_at(4, 14), 0x6E);  // the row scrolled in is brown
    EXPECT_EQ(m.row_text(5, 10, 5), "#####");
    EXPECT_EQ(m.cursor(), std::make_pair(4, 10));
    crt::write_text(crt, "xy\r");
    EXPECT_EQ(m.cursor(), std::make_pair(4, 10));
    crt::write_text(crt, "\n");  // LF on the last row scrolls
    EXPECT_EQ(m.row_text(2, 10, 5), "HIJKL");
    crt::write_text(crt, "ab\b\bZ");
    EXPECT_EQ(m.row_text(4, 10, 5), "Zb   ");
    crt::write_line_end(crt);
    EXPECT_EQ(m.cursor(), std::make_pair(4, 10));
    EXPECT_EQ(m.row_text(3, 10, 5), "Zb   ");
}

TEST(CrtScreen, ClearToEndOfLineAndNumbers) {
    ConsoleMachine m;
    m.fill_screen('#', 0x07);
    crt::Crt crt(m.pc());
    crt::set_window(crt, 1, 1, 20, 5);
    crt::goto_xy(crt, 5, 2);
    crt::clear_to_end_of_line(crt);
    EXPECT_EQ(m.row_text(1, 0, 21), "####                #");
    crt::write_real(crt, 23.07391, 2, 4);
    crt::write_integer(crt, 7, 3);
    EXPECT_EQ(m.row_text(1, 4, 10), "23.0739  7");
    EXPECT_EQ(crt::where_x(crt), 15);
}

// INT 10h AH=06h/07h scroll a rectangle up or down, AL=0 blanks it; AH=08h reads the cell at
// the cursor; AH=09h and AH=0Ah write copies without moving the cursor.
TEST(VideoBios, ScrollReadAndWriteCells) {
    ConsoleMachine m;
    for (int row = 0; row < 25; ++row)
        for (int column = 0; column < 80; ++column)
            m.pc().write8(COLOUR_TEXT, static_cast<uint16_t>((row * 80 + column) * 2),
                          static_cast<uint8_t>('A' + row));
    // Rows 2-4, columns 10-12.
    Regs r = regs(0x0601).bx(0x1E00).cx((2 << 8) | 10).dx((4 << 8) | 12);
    m.machine.intr(0x10, r);
    EXPECT_EQ(m.row_text(2, 9, 5), "CDDDC");
    EXPECT_EQ(m.row_text(3, 9, 5), "DEEED");
    EXPECT_EQ(m.row_text(4, 9, 5), "E   E");
    EXPECT_EQ(m.attr_at(4, 10), 0x1E);
    EXPECT_EQ(m.row_text(5, 10, 3), "FFF");
    r.ax = 0x0702;
    m.machine.intr(0x10, r);
    EXPECT_EQ(m.row_text(2, 10, 3), "   ");
    EXPECT_EQ(m.row_text(3, 10, 3), "   ");
    EXPECT_EQ(m.row_text(4, 10, 3), "DDD");
    r.ax = 0x0600;  // AL=0, and a corner beyond the screen is cut to it
    r.bx = 0x4F00;
    r.cx = (23 << 8) | 78;
    r.dx = 0xFFFF;
    m.machine.intr(0x10, r);
    EXPECT_EQ(m.row_text(24, 77, 3), "Y  ");
    EXPECT_EQ(m.attr_at(24, 79), 0x4F);
    r.ax = 0x0200;
    r.bx = 0;
    r.dx = (7 << 8) | 78;
    m.machine.intr(0x10, r);
    r.ax = 0x092A;  // '*'
    r.bx = 0x0071;
    r.cx = 3;
    m.machine.intr(0x10, r);
    EXPECT_EQ(m.row_text(7, 78, 2), "**");
    EXPECT_EQ(m.row_text(8, 0, 2), "*I");  // the copies go on along the rows
    EXPECT_EQ(m.attr_at(8, 0), 0x71);
    EXPECT_EQ(m.cursor(), std::make_pair(7, 78));
    r.ax = 0x0A2B;  // '+', the attribute stays
    r.cx = 1;
    m.machine.intr(0x10, r);
    const Regs cell = m.machine.intr(0x10, platform_test::ax_call(0x0800));
    EXPECT_EQ(cell.al(), '+');
    EXPECT_EQ(cell.ah(), 0x71);
}

}  // namespace
}  // namespace console_test
