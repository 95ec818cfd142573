// The terminal front end on a pseudo-terminal: every byte it writes goes through a model of a
// terminal, whose screen must be the page that the headless harness dumps for the same keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>

#include "tests/platform/terminal_pty.h"
#include "tests/platform/terminal_screen_model.h"
#include "tests/support/harness.h"

namespace {

using terminal_test::ModelCell;
using terminal_test::PtySession;
using terminal_test::ScreenModel;

// Both the headless run and the terminal run work in this directory, so the two screens compared
// come from the same COURS.EXE.
const std::filesystem::path DEMO_DIR = ATELIER_DEMO_DIR;

// Glyphs are UTF-8 strings, so a byte offset in the result equals the column only while the cells
// before it are ASCII.
std::string model_row(const ScreenModel& m, int row) {
    std::string text;
    for (int c = 0; c < m.columns(); ++c)
        text += m.at(row, c).glyph;
    return text;
}

// The newline after each row keeps a search for a phrase from matching across two rows.
std::string model_text(const ScreenModel& m) {
    std::string text;
    for (int r = 0; r < m.rows(); ++r)
        text += model_row(m, r) + "\n";
    return text;
}

// Indexes are not checked: the model and `want` must both hold at least 25 rows of 80 cells.
// Underline is compared too, and expected_cells leaves it off.
void expect_matches(const ScreenModel& m, const std::vector<std::vector<ModelCell>>& want,
                    const std::string& what) {
    int wrong = 0;
    for (int r = 0; r < 25; ++r) {
        for (int c = 0; c < 80; ++c) {
            if (m.at(r, c) == want[r][c]) continue;
            // Three cells are described at most, but the counting goes on, so the check at the end
            // reports the full number.
            if (++wrong <= 3)
                ADD_FAILURE() << what << ": cell " << r << "," << c << " shows '"
                              << m.at(r, c).glyph << "', expected '" << want[r][c].glyph << "'";
        }
    }
    EXPECT_EQ(wrong, 0) << what << "\n" << model_text(m);
}

// Searching backwards finds the latest switch of each kind; `off < on` then means that the "l"
// came after the "h". With "?1002h", "?1002l" the off is at distance 0 and the on at 1: true. A
// mode that was never sent gives false.
bool turned_off(const ScreenModel& m, const std::string& mode) {
    const auto& modes = m.private_modes;
    const auto on = std::find(modes.rbegin(), modes.rend(), mode + "h");
    const auto off = std::find(modes.rbegin(), modes.rend(), mode + "l");
    return off != modes.rend() && (on == modes.rend() || off < on);
}

TEST(TerminalPty, ReaderPagesMatchTheDumpsAndCostOnlyTheChangedCells) {
    // The four dumps are the states before any key, after Down, after Enter and after Esc; the
    // terminal session below sends the same keys in that order.
    const test_support::RunResult expected = test_support::run_headless(
        "hyperreader", {"COURS.EXE"}, "dump\nkey Down\ndump\nkey Enter\ndump\nkey Esc\ndump\n",
        DEMO_DIR);
    ASSERT_GE(expected.dumps.size(), 4u) << expected.errors;

    PtySession pty;
    // "COLORTERM" without "=" removes the variable, so a value inherited from the developer's
    // shell cannot change the 16 colours that expected_cells(..., false) gives.
    ASSERT_TRUE(pty.start(test_support::bin_dir() / "hyperreader", {"COURS.EXE"}, DEMO_DIR,
                          {"TERM=xterm", "COLORTERM"}));
    ScreenModel model(80, 25);
    const std::string first = pty.read_until_quiet();
    model.feed(first);
    EXPECT_TRUE(model.alternate_screen);
    expect_matches(model, terminal_test::expected_cells(expected.dumps[0], false), "first page");
    const int first_clears = model.clears;

    pty.send("\x1b[B");
    const std::string down = pty.read_until_quiet();
    model.feed(down);
    expect_matches(model, terminal_test::expected_cells(expected.dumps[1], false), "after Down");

    pty.send("\r");
    const std::string enter = pty.read_until_quiet();
    model.feed(enter);
    expect_matches(model, terminal_test::expected_cells(expected.dumps[2], false), "after Enter");

    pty.send("\x1b");  // a lone ESC: the Esc key once the terminal is silent
    const std::string esc = pty.read_until_quiet();
    model.feed(esc);
    expect_matches(model, terminal_test::expected_cells(expected.dumps[3], false), "after Esc");
    EXPECT_EQ(model.clears, first_clears);  // every change after the first frame: cell by cell
    EXPECT_EQ(model.stray_controls, 0);

    std::cout << "bytes: first frame " << first.size() << ", button change (Down) " << down.size()
              << ", page change (Enter) " << enter.size() << ", back (Esc) " << esc.size() << "\n";
    RecordProperty("first_frame_bytes", static_cast<int>(first.size()));
    RecordProperty("button_change_bytes", static_cast<int>(down.size()));
    RecordProperty("page_change_bytes", static_cast<int>(enter.size()));
    // Byte counts stand for the drawing cost: moving the highlight must take under a quarter of a
    // full frame and less than a page change.
    EXPECT_LT(down.size(), first.size() / 4);
    EXPECT_LT(down.size(), enter.size());

    pty.send("\x1c");  // Ctrl+\: the emergency key
    std::string rest;
    // wait_exit gives 130 both for exit status 130 and for death by signal 2 (128 + 2).
    EXPECT_EQ(pty.wait_exit(&rest), 130);
    // The closing bytes go into the same model, so turned_off sees the switches from the start and
    // the end in one list.
    model.feed(rest);
    EXPECT_FALSE(model.alternate_screen);
    EXPECT_TRUE(model.cursor_visible);
    EXPECT_TRUE(turned_off(model, "?1002"));
    EXPECT_TRUE(turned_off(model, "?1006"));
    // The master side is still open after the program has ended, so the line modes it left can be
    // read: line input and echo must be back on.
    const termios modes = pty.modes();
    EXPECT_TRUE(modes.c_lflag & ICANON);
    EXPECT_TRUE(modes.c_lflag & ECHO);
}

TEST(TerminalPty, BellRingsAndASmallTerminalShowsTheMessageUntilEnlarged) {
    const std::filesystem::path dir = test_support::make_temp_dir("pty");
    PtySession pty;
    ASSERT_TRUE(pty.start(test_support::bin_dir() / "terminal_probe", {"beep"}, dir, {"TERM=xterm"},
                          60, 20));
    ScreenModel small(60, 20);
    small.feed(pty.read_until_quiet());
    const std::string message = model_text(small);
    EXPECT_NE(message.find("80 x 25"), std::string::npos) << message;
    EXPECT_NE(message.find("60 x 20"), std::string::npos) << message;
    EXPECT_EQ(message.find("terminal probe"), std::string::npos) << message;

    pty.send("a");  // the probe rings the BIOS bell at every key
    small.feed(pty.read_until_quiet());
    // One key gives exactly one bell, which also shows that keys reach the program while the size
    // message hides its page.
    EXPECT_EQ(small.bells, 1);

    pty.resize(80, 25);
    // This model starts blank, so the page appears in it only if the resize makes the front end
    // send a full redraw.
    ScreenModel large(80, 25);
    large.feed(pty.read_until_quiet());
    EXPECT_EQ(large.clears, 1);
    EXPECT_EQ(model_row(large, 0).rfind(" terminal probe: beep ", 0), 0u) << model_text(large);
    // The key typed while the terminal was too small is on the page: scan code 1E and ASCII 61 for
    // "a". rfind with position 0 is a starts-with test.
    EXPECT_EQ(model_row(large, 2).rfind("key 1E61", 0), 0u) << model_text(large);

    pty.send("\x1b");
    std::string rest;
    EXPECT_EQ(pty.wait_exit(&rest), 0);
    EXPECT_NE(rest.find("probe done"), std::string::npos);
    std::filesystem::remove_all(dir);
}

TEST(TerminalPty, HangUpEndsTheChain) {
    const std::filesystem::path dir = test_support::make_temp_dir("pty");
    PtySession pty;
    ASSERT_TRUE(pty.start(test_support::bin_dir() / "terminal_probe", {"keys"}, dir, {}));
    // Waiting for the page first makes sure the program is running before its terminal goes away.
    EXPECT_NE(pty.read_until_quiet().find("terminal probe"), std::string::npos);
    pty.hang_up();
    // After hang_up there is no master to read, so wait_exit only sleeps between its checks and
    // `rest` stays empty.
    std::string rest;
    EXPECT_EQ(pty.wait_exit(&rest, 3000), 128 + SIGHUP);
    std::filesystem::remove_all(dir);
}

}  // namespace
