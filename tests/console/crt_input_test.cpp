// The console library's line input, number reads, Ctrl-Break and run-time error stop.
#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include "platform/crt/crt.h"
#include "platform/crt/ctrl_break.h"
#include "platform/crt/line_input.h"
#include "platform/crt/real_input.h"
#include "platform/crt/runtime_error.h"
#include "platform/crt/screen_output.h"
#include "platform/machine/bios_data_area.h"
#include "tests/console/crt_fixture.h"

namespace console_test {
namespace {

constexpr uint16_t ENTER = 0x1C0D, BACKSPACE = 0x0E08, ESC = 0x011B, LEFT = 0x4B00, F1 = 0x3B00,
                   TAB = 0x0F09, CTRL_BACKSPACE = 0x0E7F, ALPHA = 0x00E0, ENHANCED_UP = 0x48E0;

TEST(LineInput, EditingKeys) {
    ConsoleMachine m;
    crt::Crt crt(m.pc());
    crt::set_window(crt, 11, 3, 30, 10);
    m.keys(
        {'a', 'b', 'c', BACKSPACE, 'd', LEFT, F1, TAB, CTRL_BACKSPACE, ENHANCED_UP, ALPHA, ENTER});
    EXPECT_EQ(crt::read_line(crt), "abd\xE0");
    EXPECT_EQ(m.row_text(2, 10, 6), "abd\xE0  ");
    EXPECT_EQ(m.cursor(), std::make_pair(3, 10));  // column 1 of the window's next row
    m.keys({'x', 'y', ESC, 'z', BACKSPACE, BACKSPACE, 'q', ENTER});
    EXPECT_EQ(crt::read_line(crt), "q");
    EXPECT_EQ(m.row_text(3, 10, 3), "q  ");
    m.keys({ENTER});
    EXPECT_EQ(crt::read_line(crt), "");
    EXPECT_EQ(m.cursor(), std::make_pair(5, 10));
}

// A line that passes the window's right edge goes on in the next row; Backspace comes back
// over the edge, and the line end on the last row scrolls the window.
TEST(LineInput, LongLinesWrapAndBackspaceCrossesTheEdge) {
    ConsoleMachine m;
    crt::Crt crt(m.pc());
    crt::set_window(crt, 11, 3, 15, 5);  // 5 x 3
    crt::goto_xy(crt, 4, 3);
    m.keys({'1', '2', '3', BACKSPACE, BACKSPACE, '4', ENTER});
    EXPECT_EQ(crt::read_line(crt), "14");
    // "12" filled the last row, which scrolled up; "3" went to the new last row, and two
    // Backspaces took the cursor back over the edge. The line end scrolled once more.
    EXPECT_EQ(m.row_text(2, 10, 5), "   14");
    EXPECT_EQ(m.row_text(3, 10, 5), "     ");
    EXPECT_EQ(m.row_text(4, 10, 5), "     ");
    EXPECT_EQ(m.cursor(), std::make_pair(4, 10));
}

TEST(LineInput, TakesAtMost126Characters) {
    ConsoleMachine m;
    crt::Crt crt(m.pc());
    std::string typed(130, 'k');
    typed[125] = 'L';
    typed[126] = 'X';
    m.line(typed);
    const std::string line = crt::read_line(crt);
    EXPECT_EQ(line.size(), crt::LINE_INPUT_MAX);
    EXPECT_EQ(line.back(), 'L');
    EXPECT_EQ(m.char_at(1, 45), 'L');  // 126 characters echoed from (0, 0)
    EXPECT_EQ(m.char_at(1, 46), ' ');
}

TEST(RealLine, SkipsBlankLinesAndReadsTheFirstWord) {
    ConsoleMachine m;
    crt::Crt crt(m.pc());
    m.line("");
    m.line("   ");
    m.line("  12.5 mm");
    EXPECT_EQ(crt::read_real_line(crt), 12.5);
    EXPECT_EQ(m.cursor(), std::make_pair(3, 0));
    m.line("2." + std::string(62, '5') + "e,x");  // only the first 64 characters of the word
    EXPECT_NEAR(crt::read_real_line(crt), 2.5555555555555555, 1e-15);
}

TEST(RealLine, ABadWordStopsWithError106AtTheCursor) {
    ConsoleMachine m;
    crt::Crt crt(m.pc());
    crt::set_window(crt, 9, 6, 72, 22);
    crt::goto_xy(crt, 57, 4);
    m.line("12,5");
    EXPECT_EQ(exit_code_of([&] { crt::read_real_line(crt); }), crt::ERROR_INVALID_NUMBER);
    EXPECT_EQ(m.dos_output(), "Runtime error 106 at 0000:0A6F.\r\n");
    EXPECT_EQ(m.row_text(9, 8, 31), "Runtime error 106 at 0000:0A6F.");
    EXPECT_EQ(m.attr_at(9, 8), 0x07);  // the colours of the cells it covers
}

TEST(RuntimeError, MessageNamesTheNumberInThreeDigits) {
    EXPECT_EQ(crt::runtime_error_message(2), "Runtime error 002 at 0000:0C1E.\r\n");
    EXPECT_EQ(crt::runtime_error_message(200), "Runtime error 200 at 0000:0E3B.\r\n");
    ConsoleMachine m;
    crt::Crt crt(m.pc());
    EXPECT_EQ(exit_code_of([&] { crt.real.divide(1, 0); }), crt::ERROR_DIVISION_BY_ZERO);
    EXPECT_EQ(m.dos_output(), crt::runtime_error_message(200));
}

// Ctrl-Break while the program waits: "^C" and a line end in the window's colours, the other
// keys dropped, exit code 255. A break flag already set at start does not count.
TEST(CtrlBreak, StopsAtTheNextKeyReadOrOutput) {
    ConsoleMachine m;
    m.pc().write8(platform::bda::SEGMENT, platform::bda::BREAK_FLAG, 0x80);
    crt::Crt crt(m.pc());
    EXPECT_FALSE(crt::ctrl_break_pending(crt));
    crt::set_window(crt, 9, 6, 72, 22);
    crt::set_text_background(crt, 1);
    crt::goto_xy(crt, 3, 4);
    m.keys({'1', crt::BREAK_KEY_CODE, 'x', 'y'});
    EXPECT_EQ(exit_code_of([&] { crt::read_line(crt); }), crt::BREAK_EXIT_CODE);
    EXPECT_EQ(m.row_text(8, 10, 3), "1^C");
    EXPECT_EQ(m.attr_at(8, 11), 0x17);
    EXPECT_EQ(m.cursor(), std::make_pair(9, 8));
    EXPECT_TRUE(platform::keyboard_empty(m.state()));
    EXPECT_EQ(m.dos_output(), "");

    m.pc().write8(platform::bda::SEGMENT, platform::bda::BREAK_FLAG,
                  0x80);  // pressed while the program computes
    EXPECT_EQ(exit_code_of([&] { crt::write_text(crt, "suite"); }), crt::BREAK_EXIT_CODE);
    EXPECT_EQ(m.row_text(9, 8, 3), "^C ");
}

// The front end's thread presses Ctrl-Break while the program writes, as a student does
// during a long output: the next write stops (and both keep to the chain lock).
TEST(CtrlBreak, PressedWhileTheProgramWritesStopsItAtTheNextWrite) {
    ConsoleMachine m;
    crt::Crt crt(m.pc());
    std::thread front_end([&m] {
        platform::ChainLock lock(m.state());
        platform::keyboard_ctrl_break(m.state());
    });
    std::optional<int> code;
    while (!code)
        code = exit_code_of([&] { crt::write_text(crt, "x"); });
    front_end.join();
    EXPECT_EQ(code, crt::BREAK_EXIT_CODE);
}

}  // namespace
}  // namespace console_test
