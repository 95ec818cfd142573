// The terminal front end on a pseudo-terminal: every byte it writes goes through a model of a
// terminal, whose screen must be the page that the headless harness dumps for the same keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>

#include "tests/support/harness.h"
#include "tests/support/terminal_pty.h"
#include "tests/support/terminal_screen_model.h"

namespace {

using terminal_test::ModelCell;
using terminal_test::PtySession;
using terminal_test::ScreenModel;

const std::filesystem::path DEMO_DIR = ATELIER_DEMO_DIR;

// Glyphs are UTF-8 strings, so a byte offset in the result equals a column only as long as the
// glyphs before it are ASCII.
std::string model_row(const ScreenModel& m, int row) {
    std::string text;
    for (int c = 0; c < m.columns(); ++c)
        text += m.at(row, c).glyph;
    return text;
}

std::string model_text(const ScreenModel& m) {
    std::string text;
    for (int r = 0; r < m.rows(); ++r)
        text += model_row(m, r) + "\n";
    return text;
}

using Cells = std::vector<std::vector<ModelCell>>;

// Compares whole cells over the fixed 80 x 25 page, so the model must be at least that large and
// want must hold 25 rows of 80 cells.
bool matches(const ScreenModel& m, const Cells& want) {
    for (int r = 0; r < 25; ++r)
        for (int c = 0; c < 80; ++c)
            if (!(m.at(r, c) == want[r][c])) return false;
    return true;
}

// The bytes that bring `model` to show `want` (with the rest of their frame), fed to it.
std::string read_frame(PtySession& pty, ScreenModel& model, const Cells& want) {
    // The condition gets all the bytes read so far, not only the new ones, so each try starts from
    // a fresh copy of the model. Feeding the model itself here would apply the earlier bytes
    // again.
    const std::string bytes = pty.read_until([&](const std::string& so_far) {
        ScreenModel trial = model;
        trial.feed(so_far);
        return matches(trial, want);
    });
    // Fed once, when the reading is over, so that counters such as clears and bells count each
    // sequence a single time.
    model.feed(bytes);
    return bytes;
}

// The bytes after which a fresh model of the terminal satisfies `shows`, fed to `model`.
std::string read_until_model(PtySession& pty, ScreenModel& model,
                             const std::function<bool(const ScreenModel&)>& shows) {
    // Works as read_frame does, but with a free condition. The trial copy carries over the
    // counters of the model, so a condition on a count includes what was counted before this call.
    const std::string bytes = pty.read_until([&](const std::string& so_far) {
        ScreenModel trial = model;
        trial.feed(so_far);
        return shows(trial);
    });
    model.feed(bytes);
    return bytes;
}

// Names the first three wrong cells and then gives the total with the whole screen, so a page
// shifted by one row does not fill the log with up to 2000 failures.
void expect_matches(const ScreenModel& m, const Cells& want, const std::string& what) {
    int wrong = 0;
    for (int r = 0; r < 25; ++r) {
        for (int c = 0; c < 80; ++c) {
            if (m.at(r, c) == want[r][c]) continue;
            if (++wrong <= 3)
                ADD_FAILURE() << what << ": cell " << r << "," << c << " shows '"
                              << m.at(r, c).glyph << "', expected '" << want[r][c].glyph << "'";
        }
    }
    EXPECT_EQ(wrong, 0) << what << "\n" << model_text(m);
}

// True when the last change of the mode turned it off. Both searches run from the newest entry
// backwards, so the smaller iterator is the later event: after ?1002h and then ?1002l, off stands
// at 0 and on at 1. A mode that was never turned off gives false.
bool turned_off(const ScreenModel& m, const std::string& mode) {
    const auto& modes = m.private_modes;
    const auto on = std::find(modes.rbegin(), modes.rend(), mode + "h");
    const auto off = std::find(modes.rbegin(), modes.rend(), mode + "l");
    return off != modes.rend() && (on == modes.rend() || off < on);
}

TEST(TerminalPty, ReaderPagesMatchTheDumpsAndCostOnlyTheChangedCells) {
    // One dump before the first key and one after each of the three keys, so pages[i] below is the
    // screen after i keys.
    const test_support::RunResult expected = test_support::run_headless(
        "hyperreader", {"COURS.EXE"}, "dump\nkey Down\ndump\nkey Enter\ndump\nkey Esc\ndump\n",
        DEMO_DIR);
    ASSERT_GE(expected.dumps.size(), 4u) << expected.errors;

    PtySession pty;
    ASSERT_TRUE(pty.start(test_support::bin_dir() / "hyperreader", {"COURS.EXE"}, DEMO_DIR,
                          {"TERM=xterm", "COLORTERM"}));
    ScreenModel model(80, 25);
    const Cells pages[4] = {terminal_test::expected_cells(expected.dumps[0], false),
                            terminal_test::expected_cells(expected.dumps[1], false),
                            terminal_test::expected_cells(expected.dumps[2], false),
                            terminal_test::expected_cells(expected.dumps[3], false)};
    const std::string first = read_frame(pty, model, pages[0]);
    EXPECT_TRUE(model.alternate_screen);
    expect_matches(model, pages[0], "first page");
    const int first_clears = model.clears;

    // ESC [ B is what an xterm sends for the Down arrow.
    pty.send("\x1b[B");
    const std::string down = read_frame(pty, model, pages[1]);
    expect_matches(model, pages[1], "after Down");

    pty.send("\r");
    const std::string enter = read_frame(pty, model, pages[2]);
    expect_matches(model, pages[2], "after Enter");

    pty.send("\x1b");  // a lone ESC: the Esc key once the terminal is silent
    const std::string esc = read_frame(pty, model, pages[3]);
    expect_matches(model, pages[3], "after Esc");
    EXPECT_EQ(model.clears, first_clears);  // every change after the first frame: cell by cell
    EXPECT_EQ(model.stray_controls, 0);

    std::cout << "bytes: first frame " << first.size() << ", button change (Down) " << down.size()
              << ", page change (Enter) " << enter.size() << ", back (Esc) " << esc.size() << "\n";
    RecordProperty("first_frame_bytes", static_cast<int>(first.size()));
    RecordProperty("button_change_bytes", static_cast<int>(down.size()));
    RecordProperty("page_change_bytes", static_cast<int>(enter.size()));
    // Moving the highlight must cost less than a quarter of the first frame and less than a change
    // of page. A front end that redrew the screen at every key would fail here.
    EXPECT_LT(down.size(), first.size() / 4);
    EXPECT_LT(down.size(), enter.size());

    pty.send("\x1c");  // Ctrl+\: the emergency key
    std::string rest;
    // 130 is 128 + 2, the status that shells give for an end by SIGINT.
    EXPECT_EQ(pty.wait_exit(&rest), 130);
    // The bytes written on the way out matter too: they must leave the alternate screen, show the
    // cursor and turn the mouse reports (?1002 and ?1006) off.
    model.feed(rest);
    EXPECT_FALSE(model.alternate_screen);
    EXPECT_TRUE(model.cursor_visible);
    EXPECT_TRUE(turned_off(model, "?1002"));
    EXPECT_TRUE(turned_off(model, "?1006"));
    // Line input and echo must be on again, or the shell that follows would get raw keys and show
    // nothing of what is typed.
    const termios modes = pty.modes();
    EXPECT_TRUE(modes.c_lflag & ICANON);
    EXPECT_TRUE(modes.c_lflag & ECHO);
}

TEST(TerminalPty, BellRingsAndASmallTerminalShowsTheMessageUntilEnlarged) {
    const std::filesystem::path dir = test_support::make_temp_dir("pty");
    PtySession pty;
    ASSERT_TRUE(pty.start(test_support::test_bin_dir() / "terminal_probe", {"beep"}, dir,
                          {"TERM=xterm"}, 60, 20));
    ScreenModel small(60, 20);
    // Rows are joined with line feeds, so the size is found only if the message keeps it whole on
    // one row.
    read_until_model(pty, small, [](const ScreenModel& m) {
        return model_text(m).find("60 x 20") != std::string::npos;
    });
    const std::string message = model_text(small);
    EXPECT_NE(message.find("80 x 25"), std::string::npos) << message;
    EXPECT_NE(message.find("60 x 20"), std::string::npos) << message;
    EXPECT_EQ(message.find("terminal probe"), std::string::npos) << message;

    pty.send("a");  // the probe rings the BIOS bell at every key
    // The message hides the page of the probe, so the bell is the sign that the key has arrived
    // before the terminal is resized.
    read_until_model(pty, small, [](const ScreenModel& m) { return m.bells > 0; });
    EXPECT_EQ(small.bells, 1);

    pty.resize(80, 25);
    // A fresh model in the new size, because the enlarged terminal has to be drawn in full after a
    // single clear. The page must also show the key typed while the message was up: 1E61 is the
    // BIOS key word for a, scan code 1E and ASCII 61.
    ScreenModel large(80, 25);
    read_until_model(
        pty, large, [](const ScreenModel& m) { return model_row(m, 2).rfind("key 1E61", 0) == 0; });
    EXPECT_EQ(large.clears, 1);
    EXPECT_EQ(model_row(large, 0).rfind(" terminal probe: beep ", 0), 0u) << model_text(large);
    EXPECT_EQ(model_row(large, 2).rfind("key 1E61", 0), 0u) << model_text(large);

    pty.send("\x1b");
    std::string rest;
    EXPECT_EQ(pty.wait_exit(&rest), 0);
    EXPECT_NE(rest.find("probe done"), std::string::npos);
    std::filesystem::remove_all(dir);
}

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The environment of a terminal that says nothing of pictures beyond TERM.
std::vector<std::string> picture_environment(const char* term) {
    return {std::string("TERM=") + term, "COLORTERM=truecolor", "TMUX", "KITTY_WINDOW_ID",
            "TERM_PROGRAM"};
}

TEST(TerminalPty, PictureInSixelsOnceTheTerminalSaysItDrawsThem) {
    struct Case {
        const char* what;
        const char* answer;  // to the device attributes query; none: the terminal is silent
        bool sixels;
    };
    // Apart from the first number, the two answers differ only in the 4, the attribute by which a
    // terminal says that it draws sixels.
    const Case cases[] = {
        {"a VT340's answer", "\x1b[?63;1;2;4;6;9;15;22c", true},
        {"an answer without sixels", "\x1b[?64;1;2;6;9;15;22c", false},
        {"no answer", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PtySession pty;
        ASSERT_TRUE(pty.start(test_support::bin_dir() / "picstub", {"MONTAGE.EXE"}, DEMO_DIR,
                              picture_environment("xterm"), 80, 25, 800, 500));
        // The answer goes out only once the query has been seen, as from a real terminal.
        std::string out =
            pty.read_until([](const std::string& so_far) { return has(so_far, "\x1b[c"); });
        ASSERT_TRUE(has(out, "\x1b[c")) << "no device attributes query";
        if (c.answer) pty.send(c.answer);
        // Cells of 10 x 20 pixels: the 4:3 box of 64 x 24 cells, 640 x 480 pixels, at column 9.
        const std::string sixels = "\x1b[1;9H\x1bP0;1;0q\"1;1;640;480";
        // A picture in sixels can be waited for by its first bytes. That none comes can only be
        // told once the output has fallen silent.
        if (c.sixels)
            out += pty.read_until([&](const std::string& so_far) { return has(so_far, sixels); });
        else
            out += pty.read_until_quiet();
        EXPECT_EQ(has(out, sixels), c.sixels);
        // The answer was no key: the picture waits for one still.
        EXPECT_EQ(waitpid(pty.pid(), nullptr, WNOHANG), 0);
        pty.send("q");
        std::string rest;
        EXPECT_EQ(pty.wait_exit(&rest), 0);
    }
}

TEST(TerminalPty, PictureInKittyAsAKittyImage) {
    PtySession pty;
    ASSERT_TRUE(pty.start(test_support::bin_dir() / "picstub", {"MONTAGE.EXE"}, DEMO_DIR,
                          picture_environment("xterm-kitty"), 80, 25, 800, 500));
    const std::string out =
        pty.read_until([](const std::string& so_far) { return has(so_far, "\x1b_Ga=T"); });
    // The box is 25 rows of 20 pixels high, 500 pixels. At 4:3 that is 666 pixels wide, or 66
    // whole columns of 10. Of the 14 columns left over 7 stand on the left, so the image starts at
    // column 8, counted from 1.
    EXPECT_TRUE(has(out, "\x1b[1;8H\x1b_Ga=T")) << out.substr(0, 200);
    EXPECT_FALSE(has(out, "\x1b[c"));  // kitty needs no question
    pty.send("q");
    std::string rest;
    EXPECT_EQ(pty.wait_exit(&rest), 0);
    EXPECT_TRUE(has(rest, "\x1b_Ga=d\x1b\\")) << "the image stays on the screen";
}

TEST(TerminalPty, HangUpEndsTheChain) {
    const std::filesystem::path dir = test_support::make_temp_dir("pty");
    PtySession pty;
    ASSERT_TRUE(
        pty.start(test_support::test_bin_dir() / "terminal_probe", {"keys"}, dir, {"TERM=xterm"}));
    // Waits until the probe has drawn its page, so that the hang-up meets a running program and
    // not one that is still starting.
    const std::string shown = pty.read_until([](const std::string& so_far) {
        return so_far.find("terminal probe") != std::string::npos;
    });
    EXPECT_NE(shown.find("terminal probe"), std::string::npos) << shown;
    pty.hang_up();
    std::string rest;
    EXPECT_EQ(pty.wait_exit(&rest), 128 + SIGHUP);
    std::filesystem::remove_all(dir);
}

}  // namespace
