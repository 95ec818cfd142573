// The terminal front end in a real terminal emulator: tmux, on a server of the test's own.
// Keys go in with `tmux send-keys`; the screen comes back with `tmux capture-pane -p -e` and
// the pane's modes with `tmux display -p`.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <thread>

#include "platform/codepage/cp437.h"
#include "tests/support/child_process.h"
#include "tests/support/harness.h"
#include "tests/support/terminal_screen_model.h"

extern char** environ;

namespace {

using terminal_test::ModelCell;

const std::filesystem::path DEMO_DIR = ATELIER_DEMO_DIR;
constexpr int WAIT_MS = 10000;  // long enough for a loaded machine; a passing test never waits it

// Runs a command (no shell) and returns its standard output.
std::string run(const std::vector<std::string>& words) {
    // The tmux server lives on after the client: it must not inherit the pipe's write end.
    int out[2];
    // Both ends are marked close-on-exec, and dup2 clears that mark on its copy, so the command
    // keeps only its standard output. A failed pipe returns the same empty string as a command
    // that prints nothing.
    if (pipe2(out, O_CLOEXEC) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // posix_spawnp wants writable char pointers, so argv points into this copy. The copy must not
    // grow or go away before the spawn, or the pointers would dangle.
    std::vector<std::string> copy = words;
    std::vector<char*> argv;
    for (std::string& w : copy)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // The return value is the error number itself, 0 for success. On failure the reading and the
    // wait below are both skipped, as there is no child, and the result is empty.
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // Has to come before the reading: while this process holds a write end open, read never
    // reports the end of the output.
    close(out[1]);
    std::string text;
    char buffer[4096];
    ssize_t n = 0;
    // Reads to the end before waitpid: a command that fills the pipe, as a large capture can,
    // would block in its write and never exit if it were waited for first.
    while (spawned == 0 && (n = read(out[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<size_t>(n));
    close(out[0]);
    if (spawned == 0) waitpid(pid, nullptr, 0);
    return text;
}

// rfind from position 0 matches only at the very start. If tmux cannot be started, run gives an
// empty string and the answer is false.
bool tmux_available() {
    return run({"tmux", "-V"}).rfind("tmux", 0) == 0;
}

// Some callers assert the result; others drop it and repeat the check afterwards, so that a
// failure reports the final state and not a passing one.
bool eventually(const std::function<bool()>& condition, int limit_ms = WAIT_MS) {
    return test_support::eventually(condition, limit_ms, 20);
}

// One tmux server and its session of one pane (80 x 25 unless said), gone with the object.
class Tmux {
  public:
    // The socket in a new temporary directory keeps this server apart from one the user runs, and
    // /dev/null as configuration keeps the user's settings out. The command is a single word,
    // which tmux hands to a shell; commands that begin with "exec" replace that shell, so
    // #{pane_pid} is then the program itself.
    Tmux(const std::filesystem::path& directory, const std::string& command, int columns = 80,
         int rows = 25)
        : socket_((test_support::make_temp_dir("tmux") / "socket").string()) {
        run({"tmux", "-S", socket_, "-f", "/dev/null", "new-session", "-d", "-x",
             std::to_string(columns), "-y", std::to_string(rows), "-c", directory.string(),
             command});
    }
    ~Tmux() {
        // The server is reached through the socket, so it must be told to end before the directory
        // that holds the socket is removed.
        tmux({"kill-server"});
        std::filesystem::remove_all(std::filesystem::path(socket_).parent_path());
    }

    std::string tmux(std::vector<std::string> words) {
        words.insert(words.begin(), {"tmux", "-S", socket_});
        return run(words);
    }
    // tmux looks each word up as a key name, such as "Enter" or "C-c", and sends a word that is no
    // key name as its characters. This is how whole command lines are typed here, followed by
    // "Enter".
    void keys(const std::vector<std::string>& names) {
        std::vector<std::string> words{"send-keys", "-t", "0"};
        words.insert(words.end(), names.begin(), names.end());
        tmux(words);
    }
    // The -l option turns the key name lookup off, so escape sequences such as mouse reports reach
    // the pane as they are.
    void type(const std::string& bytes) { tmux({"send-keys", "-t", "0", "-l", bytes}); }
    std::string display(const std::string& format) {
        std::string s = tmux({"display-message", "-p", "-t", "0", format});
        // tmux ends its answer with a newline; without it callers can compare with ==, as in "1 0
        // 0".
        while (!s.empty() && s.back() == '\n')
            s.pop_back();
        return s;
    }
    std::string text() { return tmux({"capture-pane", "-p", "-t", "0"}); }
    std::string capture_with_attributes() {
        // -e keeps the colours and attributes as escape sequences, and -N keeps trailing spaces,
        // which matter here because a blank cell can still have a background colour.
        return tmux({"capture-pane", "-p", "-e", "-N", "-t", "0"});
    }
    std::vector<std::vector<ModelCell>> cells() {
        return terminal_test::parse_capture(capture_with_attributes());
    }
    bool alternate_screen() { return display("#{alternate_on}") == "1"; }
    // Searches the plain capture, where rows end in a newline and trailing spaces are gone, so a
    // string can span rows: "borrowed\nicanon\n" matches the end of one row and the whole of the
    // next.
    bool shows(const std::string& s) {
        return eventually([&] { return text().find(s) != std::string::npos; });
    }
    // The program that the pane's shell runs in the foreground.
    pid_t program() {
        // Works only where the pane still runs a shell that starts the program as its child. After
        // an "exec" command the pane's process is the program, and tests use #{pane_pid} directly.
        // The result is 0 if no child appears in time.
        const std::string shell = display("#{pane_pid}");
        pid_t pid = 0;
        eventually([&] {
            std::ifstream in("/proc/" + shell + "/task/" + shell + "/children");
            return static_cast<bool>(in >> pid);
        });
        return pid;
    }

  private:
    std::string socket_;
};

// The first child of a process (started by its main thread), once it has one; 0 if none comes.
pid_t child_of(pid_t parent) {
    pid_t pid = 0;
    const std::string children =
        "/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) + "/children";
    eventually([&] {
        std::ifstream in(children);
        return static_cast<bool>(in >> pid);
    });
    return pid;
}

// Linux keeps at most 15 characters of the name, so a name compared with this must fit. A process
// that is gone gives an empty string.
std::string command_name(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(in, name);
    return name;
}

// A shell with job control, as a student's terminal has.
const char* const SHELL = "env PS1='$ ' HISTFILE=/dev/null bash --norc --noprofile -i";

std::string quoted(const std::filesystem::path& p) {
    // Single quotes make the path one word for the shell, with spaces and dollar signs left alone.
    std::string q = "'";
    q += p.string();
    q += '\'';
    return q;
}

// The cells of `got` from row `top`, column `left` on that differ from `want`.
int mismatches(const std::vector<std::vector<ModelCell>>& got,
               const std::vector<std::vector<ModelCell>>& want, const std::string& what,
               bool report, size_t top = 0, size_t left = 0) {
    int wrong = 0;
    // The loops run over `want`, so cells of the pane outside that rectangle are not looked at.
    // With top 3 and left 10, cell 0,0 of `want` is compared with cell 3,10 of the pane.
    for (size_t r = 0; r < want.size(); ++r) {
        for (size_t c = 0; c < want[r].size(); ++c) {
            ModelCell shown;  // tmux leaves out what the line does not reach
            if (top + r < got.size() && left + c < got[top + r].size())
                shown = got[top + r][left + c];
            if (shown == want[r][c]) continue;
            // The increment stands first so that every difference is counted even when nothing is
            // reported. With `report` set, the first three are described and the rest only add to
            // the count.
            if (++wrong <= 3 && report)
                ADD_FAILURE() << what << ": cell " << r << "," << c << " shows '" << shown.glyph
                              << "' (" << int{shown.foreground.kind} << ":"
                              << shown.foreground.value << " on " << int{shown.background.kind}
                              << ":" << shown.background.value << "), expected '"
                              << want[r][c].glyph << "' (" << want[r][c].foreground.value << " on "
                              << want[r][c].background.value << ")";
        }
    }
    return wrong;
}

// Gives each test a directory of its own with the probe in it as PROBE.EXE, and holds the check
// that the tests share for a terminal handed back in order.
class TerminalTmux : public testing::Test {
  protected:
    void SetUp() override {
        // A skip here keeps the test body from running, but TearDown still runs. The directory's
        // path is then still empty, which is what TearDown checks.
        if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
        probe_dir_ = test_support::make_temp_dir("probe");
        // The process takes its name from the link and not from the file behind it, so
        // command_name gives "PROBE.EXE". Removing the directory later deletes the link and leaves
        // the built program alone.
        std::filesystem::create_symlink(test_support::test_bin_dir() / "terminal_probe",
                                        probe_dir_ / "PROBE.EXE");
    }
    void TearDown() override {
        if (!probe_dir_.empty()) std::filesystem::remove_all(probe_dir_);
    }

    // The pane's shell is back in cooked mode on the main screen, mouse reporting off.
    void expect_restored(Tmux& t, const std::string& status) {
        // The program may still be on its way out when this is called, so the screen switch is
        // waited for before the modes are read and the next command is typed.
        EXPECT_TRUE(eventually([&] { return !t.alternate_screen(); }));
        EXPECT_EQ(t.display("#{cursor_flag} #{mouse_button_flag} #{mouse_sgr_flag}"), "1 0 0");
        // $? is saved first because clear would overwrite it. tr puts each stty setting on a line
        // of its own, and grep -x keeps the whole lines icanon and echo, with or without the
        // leading dash that means off. So echoe does not match, and a raw terminal would show
        // -icanon and fail the comparison below.
        t.keys(
            {"s=$?; clear; echo status=$s; stty -a | tr ' ;' '\\n\\n' | grep -x -- "
             "'-*icanon\\|-*echo'",
             "Enter"});
        EXPECT_TRUE(t.shows("status=" + status + "\nicanon\necho\n")) << t.text();
    }

    std::filesystem::path probe_dir_;
};

TEST_F(TerminalTmux, ReaderPagesShowTheirGlyphsAndColours) {
    const test_support::RunResult expected = test_support::run_headless(
        "hyperreader", {"COURS.EXE"}, "dump\nkey Down\ndump\nkey Enter\ndump\n", DEMO_DIR);
    // The same program run headless with the same keys supplies the expected screens. The steps
    // below use dumps 0 to 2 of the four.
    ASSERT_EQ(expected.dumps.size(), 4u) << expected.errors;
    using terminal_test::ShownColours;
    // Each environment announces another colour depth, and expected_cells translates the same
    // dumps to it, so one headless run serves all three variants. An empty COLORTERM overrides a
    // value inherited from the terminal that started the tests.
    struct Variant {
        const char* environment;
        ShownColours colours;
        const char* what;
    };
    const Variant variants[] = {
        {"TERM=screen COLORTERM=", ShownColours::Ansi16, "16 colours"},
        {"TERM=tmux-256color COLORTERM=", ShownColours::Palette256, "256 colours"},
        {"TERM=tmux-256color COLORTERM=truecolor", ShownColours::Rgb, "24-bit"},
    };
    for (const Variant& v : variants) {
        Tmux t(DEMO_DIR, std::string("exec env ") + v.environment + " " +
                             quoted(test_support::bin_dir() / "hyperreader") + " COURS.EXE");
        const char* keys[] = {nullptr, "Down", "Enter"};
        for (int step = 0; step < 3; ++step) {
            // Step 0 has no key: it compares the first screen as it comes up. Down leads to dump 1
            // and Enter to dump 2, in the order of the headless script.
            if (keys[step]) t.keys({keys[step]});
            const auto want =
                terminal_test::expected_cells(expected.dumps[static_cast<size_t>(step)], v.colours);
            const std::string what = std::string(v.what) + " step " + std::to_string(step);
            // Polls without reporting, since a half-drawn frame would otherwise record failures
            // that fail the test even if the next frame is right. The line after it counts once
            // more and reports.
            eventually([&] { return mismatches(t.cells(), want, what, false) == 0; });
            EXPECT_EQ(mismatches(t.cells(), want, what, true), 0) << t.text();
        }
        EXPECT_TRUE(t.alternate_screen());
    }
}

TEST_F(TerminalTmux, All256CharactersShowAsTheirGlyphsWithTheCursor) {
    Tmux t(probe_dir_, "exec env TERM=screen ./PROBE.EXE chars");
    ASSERT_TRUE(t.shows("terminal probe: chars"));
    // The title can show a frame before the table does: the table's last cell is the sign.
    std::string last;
    // Code FFh is the last of the table: row 6 + 15 = 21, column 15, the cell polled below.
    platform::append_utf8(last, platform::cp437_to_unicode(0xFF));
    eventually([&] {
        const auto shown = t.cells();
        return shown.size() >= 22u && shown[21].size() > 15u && shown[21][15].glyph == last;
    });
    const auto cells = t.cells();
    ASSERT_GE(cells.size(), 22u);
    for (int code = 0; code < 256; ++code) {
        // The table starts at row 6 with 16 characters to a row: code 41h (65) is at row 6 + 4 =
        // 10, column 1.
        const size_t row = 6 + static_cast<size_t>(code / 16),
                     column = static_cast<size_t>(code % 16);
        ASSERT_LT(column, cells[row].size());
        std::string glyph;
        // Code 0 is expected as a blank, so it does not go through the code page table.
        platform::append_utf8(
            glyph, code == 0 ? U' ' : platform::cp437_to_unicode(static_cast<uint8_t>(code)));
        EXPECT_EQ(cells[row][column].glyph, glyph) << "character " << code;
        // The first row is black on light grey (70h). Each later row uses its own number as the
        // attribute, so code 41h has foreground 4 on background 0, and the rows together go
        // through foregrounds 1 to 15.
        const int attribute = code < 16 ? 0x70 : code / 16;
        EXPECT_EQ(cells[row][column].foreground, terminal_test::ansi_of_pc(attribute & 0x0F))
            << code;
        EXPECT_EQ(cells[row][column].background, terminal_test::ansi_of_pc(attribute >> 4)) << code;
    }
    // The BIOS cursor: row 0, column 0, shape 0607h.
    EXPECT_EQ(t.display("#{cursor_flag} #{cursor_x},#{cursor_y}"), "1 0,0");
}

TEST_F(TerminalTmux, TerminalThatCannotPlaceTheCursorIsRefused) {
    Tmux t(DEMO_DIR, SHELL);
    // Typed into a shell and not run with exec, so that the pane outlives the refusal and still
    // shows the message and the exit status.
    t.keys({"clear; TERM=dumb " + quoted(test_support::bin_dir() / "hyperreader") +
                " COURS.EXE; echo status=$?",
            "Enter"});
    EXPECT_TRUE(t.shows("status=2")) << t.text();
    EXPECT_NE(t.text().find("hyperreader: the terminal TERM=dumb cannot place the cursor"),
              std::string::npos)
        << t.text();
    EXPECT_FALSE(t.alternate_screen());
}

// Every SGR parameter that names a colour: 30-38, 40-48, 90-97, 100-107.
std::vector<int> colour_parameters(const std::string& capture) {
    std::vector<int> found;
    for (size_t i = capture.find("\x1b["); i != std::string::npos;
         i = capture.find("\x1b[", i + 1)) {
        // The parameters end at the first byte that is not a digit, semicolon or colon. Only a
        // final m makes the sequence an SGR; others, such as cursor moves, are passed over.
        const size_t end = capture.find_first_not_of("0123456789;:", i + 2);
        if (end == std::string::npos || capture[end] != 'm') continue;
        std::stringstream parameters(capture.substr(i + 2, end - i - 2));
        std::string p;
        while (std::getline(parameters, p, ';')) {
            // An empty parameter means 0. With colons, as in 38:5:20, the whole group is one piece
            // and atoi stops at the first colon, giving 38.
            const int v = p.empty() ? 0 : std::atoi(p.c_str());
            if ((v >= 30 && v <= 38) || (v >= 40 && v <= 48) || (v >= 90 && v <= 107))
                found.push_back(v);
        }
    }
    return found;
}

TEST_F(TerminalTmux, Vt100GetsNoColoursAndShowsTheButtonInReverse) {
    const test_support::RunResult expected =
        test_support::run_headless("hyperreader", {"COURS.EXE"}, "dump\n", DEMO_DIR);
    ASSERT_GE(expected.dumps.size(), 1u) << expected.errors;
    Tmux t(DEMO_DIR,
           "exec env TERM=vt100 " + quoted(test_support::bin_dir() / "hyperreader") + " COURS.EXE");
    std::string want;
    for (int row = 0; row < 25; ++row) {
        std::string line = expected.dumps[0].row_text(row, 0, 80);
        // The plain capture has no trailing spaces, so they are cut from the expected rows too
        // before the two texts are compared as a whole.
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        want += line + "\n";
    }
    EXPECT_TRUE(eventually([&] { return t.text() == want; })) << t.text();
    const std::string capture = t.capture_with_attributes();
    EXPECT_EQ(colour_parameters(capture), std::vector<int>{}) << capture;
    // The highlighted button (black on grey) in reverse video, as a VT100 shows it.
    EXPECT_NE(capture.find("\x1b[7m"), std::string::npos) << capture;
    // No alternate screen, no mouse reporting: a VT100 has neither.
    EXPECT_FALSE(t.alternate_screen());
    EXPECT_EQ(t.display("#{mouse_button_flag} #{mouse_sgr_flag}"), "0 0");
}

TEST_F(TerminalTmux, LargerTerminalCentresTheScreenAndClicksHitTheirButton) {
    // "Le micromètre" is the button at row 9, column 10 of the PC's screen.
    const test_support::RunResult expected = test_support::run_headless(
        "hyperreader", {"COURS.EXE"}, "dump\nmouse 80 72 1\nmouse 80 72 0\ndump\n", DEMO_DIR);
    ASSERT_GE(expected.dumps.size(), 2u) << expected.errors;
    Tmux t(DEMO_DIR,
           "exec env TERM=tmux-256color COLORTERM= " +
               quoted(test_support::bin_dir() / "hyperreader") + " COURS.EXE",
           100, 31);
    using terminal_test::ShownColours;
    constexpr size_t TOP = 3, LEFT = 10;  // (31 - 25) / 2 and (100 - 80) / 2
    const auto first = terminal_test::expected_cells(expected.dumps[0], ShownColours::Palette256);
    eventually([&] { return mismatches(t.cells(), first, "centred", false, TOP, LEFT) == 0; });
    EXPECT_EQ(mismatches(t.cells(), first, "centred", true, TOP, LEFT), 0) << t.text();
    // The button's column 10 plus LEFT 10 gives 20, and its row 9 plus TOP 3 gives 12. The
    // headless run clicks the same cell as x 80, y 72, which is 10 and 9 times 8.
    t.type("\x1b[<0;21;13M");  // terminal column 20, row 12 (SGR counts from 1)
    // The small m at the end reports the release, the second of the two mouse steps in the
    // headless script; dump 1 was taken after both.
    t.type("\x1b[<0;21;13m");
    const auto clicked = terminal_test::expected_cells(expected.dumps[1], ShownColours::Palette256);
    eventually([&] { return mismatches(t.cells(), clicked, "clicked", false, TOP, LEFT) == 0; });
    EXPECT_EQ(mismatches(t.cells(), clicked, "clicked", true, TOP, LEFT), 0) << t.text();
}

TEST_F(TerminalTmux, PictureFillsThe4To3BoxInTheMiddleInPaletteColours) {
    Tmux t(DEMO_DIR,
           "exec env TERM=tmux-256color COLORTERM= " + quoted(test_support::bin_dir() / "picstub") +
               " MONTAGE.EXE",
           100, 30);
    // 30 rows of cells twice as tall as wide: 80 columns, from column 10 to 89.
    const auto painted = [](const ModelCell& cell) {
        // Palette entries from 16 up lie beyond the 16 basic colours, and this is how the
        // picture's cells are told from the empty margin.
        return cell.background.kind == terminal_test::Colour::Ansi && cell.background.value >= 16;
    };
    ASSERT_TRUE(eventually([&] {
        const auto cells = t.cells();
        return cells.size() >= 30 && cells[0].size() > 10 && painted(cells[0][10]);
    })) << t.text();
    const auto cells = t.cells();
    // The 30 rows are as high as 60 columns are wide, and 60 * 4 / 3 = 80 columns; the other 20
    // are split into 10 on each side.
    for (size_t row = 0; row < 30; ++row) {
        ASSERT_GE(cells[row].size(), 90u) << row;
        EXPECT_FALSE(painted(cells[row][9])) << row;
        EXPECT_TRUE(painted(cells[row][10])) << row;
        EXPECT_TRUE(painted(cells[row][89])) << row;
        // tmux may leave out cells that a line does not reach, so a row that stops after column 89
        // counts as unpainted beyond it.
        EXPECT_TRUE(cells[row].size() == 90 || !painted(cells[row][90])) << row;
    }
    t.keys({"q"});
    // When its only program ends the pane closes and the server goes with it, so display then
    // gives an empty string, which also differs from "0".
    EXPECT_TRUE(eventually([&] { return t.display("#{pane_dead}") != "0"; }));
}

TEST_F(TerminalTmux, MouseReportsReachTheDriversQueue) {
    Tmux t(probe_dir_, "exec ./PROBE.EXE keys");
    ASSERT_TRUE(t.shows("mouse events=0"));
    EXPECT_EQ(t.display("#{mouse_button_flag} #{mouse_sgr_flag}"), "1 1");
    t.type("\x1b[<0;11;6M");  // left button pressed at column 10, row 5 (SGR counts from 1)
    // The position arrives in pixels of cells 8 wide and 8 high: column 10 gives x 80 and row 5
    // gives y 40. The corner cell further down gives 79 * 8 = 632 and 24 * 8 = 192.
    EXPECT_TRUE(t.shows("mouse events=1 buttons=1 x=80 y=40")) << t.text();
    t.type("\x1b[<0;11;6m");
    EXPECT_TRUE(t.shows("mouse events=2 buttons=0 x=80 y=40")) << t.text();
    t.type("\x1b[<2;80;25M");  // right button at the bottom-right cell
    EXPECT_TRUE(t.shows("mouse events=3 buttons=2 x=632 y=192")) << t.text();
}

TEST_F(TerminalTmux, CtrlCIsCtrlBreakAndSigintLeavesTheChainRunning) {
    Tmux t(probe_dir_, "exec ./PROBE.EXE keys");
    ASSERT_TRUE(t.shows("terminal probe: keys"));
    t.keys({"C-c"});
    EXPECT_TRUE(t.shows("key 0000")) << t.text();
    // The command was started with exec, so the pane's process is the probe and gets the signal
    // directly, not through the keyboard.
    kill(static_cast<pid_t>(std::stoi(t.display("#{pane_pid}"))), SIGINT);
    // A key that still arrives proves that the program outlived the signal. The low byte of 1E61
    // is 61h, the letter a.
    t.keys({"a"});
    EXPECT_TRUE(t.shows("key 1E61")) << t.text();
}

TEST_F(TerminalTmux, TerminalIsRestoredOnEveryWayOut) {
    const std::string reader = quoted(test_support::bin_dir() / "hyperreader");
    // One way for the program to end: the command, the text that shows it is up, the action that
    // ends it, and the status the shell must then see. For a death by signal that is 128 plus the
    // number: 15 gives 143, 11 gives 139 and 6 gives 134.
    struct Case {
        const char* what;
        std::string command;
        const char* ready;
        std::function<void(Tmux&, pid_t)> end;
        const char* status;
    };
    // The parentheses confine the cd to a subshell, so later cases still find ./PROBE.EXE in the
    // shell's directory. The exec inside turns that subshell into the reader, so the pid from
    // program() is the reader's.
    const Case cases[] = {
        {"SIGTERM", "(cd " + quoted(DEMO_DIR) + " && exec " + reader + " COURS.EXE)", "Sommaire",
         [](Tmux&, pid_t pid) { kill(pid, SIGTERM); }, "143"},
        {"SIGSEGV sent", "(cd " + quoted(DEMO_DIR) + " && exec " + reader + " COURS.EXE)",
         "Sommaire", [](Tmux&, pid_t pid) { kill(pid, SIGSEGV); }, "139"},
        {"SIGABRT sent", "./PROBE.EXE keys", "terminal probe: keys",
         [](Tmux&, pid_t pid) { kill(pid, SIGABRT); }, "134"},
        {"crash after the first wait", "./PROBE.EXE crash", "terminal probe: crash",
         [](Tmux& t, pid_t) { t.keys({"x"}); }, "139"},
        {"emergency key", "./PROBE.EXE keys", "terminal probe: keys",
         [](Tmux& t, pid_t) { t.keys({"C-\\"}); }, "130"},
        {"normal exit", "./PROBE.EXE keys", "terminal probe: keys",
         [](Tmux& t, pid_t) { t.keys({"Escape"}); }, "0"},
    };
    // The cases share one shell, so each also starts on the terminal as the case before it left
    // it.
    Tmux t(probe_dir_, SHELL);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        t.keys({"clear; " + c.command, "Enter"});
        ASSERT_TRUE(t.shows(c.ready)) << t.text();
        EXPECT_TRUE(eventually([&] { return t.alternate_screen(); }));
        c.end(t, t.program());
        expect_restored(t, c.status);
    }
}

TEST_F(TerminalTmux, CrashingChildLeavesTheFirstProgramInCharge) {
    Tmux t(probe_dir_, SHELL);
    // In a sanitizer build the child is to die of the signal too, not of the sanitizer.
    t.keys({"clear; ASAN_OPTIONS=handle_segv=0 ./PROBE.EXE child", "Enter"});
    ASSERT_TRUE(t.shows("terminal probe: crash"));  // the child's screen
    t.keys({"x"});
    // The first program reports a child that died of a signal as code 255, on a screen it has
    // taken back: the alternate screen and mouse reporting must be on again, and the next key must
    // reach it.
    EXPECT_TRUE(t.shows("child ended code=255")) << t.text();
    EXPECT_TRUE(t.alternate_screen());
    EXPECT_EQ(t.display("#{mouse_button_flag}"), "1");
    t.keys({"b"});
    EXPECT_TRUE(t.shows("key 3062")) << t.text();
    t.keys({"Escape"});
    expect_restored(t, "0");
}

TEST_F(TerminalTmux, DemoProgramKilledWhileItWaitsLeavesTheReaderAnswering) {
    struct Case {
        const char* what;
        int rights;  // Right presses from the first button to the program's
        const char* program;
        int signal_number;
    };
    const Case cases[] = {
        {"picture, SIGKILL", 5, "picstub-svga", SIGKILL},
        {"picture, SIGSEGV", 5, "picstub-svga", SIGSEGV},
        {"calculator, SIGKILL", 4, "TAPER.EXE", SIGKILL},
    };
    const std::string reader = quoted(test_support::bin_dir() / "hyperreader");
    Tmux t(DEMO_DIR, SHELL);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        t.keys({"clear; " + reader + " COURS.EXE", "Enter"});
        ASSERT_TRUE(t.shows("Sommaire")) << t.text();
        // Builds the whole walk in one go: for 4 rights, four Right presses and then Enter, which
        // starts the program.
        std::vector<std::string> keys(static_cast<size_t>(c.rights), "Right");
        keys.push_back("Enter");
        t.keys(keys);
        const pid_t reader_pid = t.program();
        pid_t started = 0;
        // Its screen is up and it sleeps for a key (the name changes at the exec).
        ASSERT_TRUE(eventually([&] {
            started = child_of(reader_pid);
            // All three must hold before the kill: the child has become the demo program, the
            // reader's page is off the screen, and the child sleeps. An earlier signal would hit
            // it during its start and not during its wait.
            return command_name(started) == c.program &&
                   t.text().find("Sommaire") == std::string::npos &&
                   test_support::process_asleep(started);
        })) << t.text();
        kill(started, c.signal_number);
        // The page was seen to be gone before the kill, so finding it again means that the reader
        // has repainted.
        EXPECT_TRUE(t.shows("Sommaire")) << t.text();
        // Keys go on reaching it: the help window opens and closes, Q quits.
        t.keys({"F1"});
        EXPECT_TRUE(t.shows("AIDE")) << t.text();
        t.keys({"Escape"});
        EXPECT_TRUE(eventually([&] { return t.text().find("AIDE") == std::string::npos; }))
            << t.text();
        t.keys({"q"});
        expect_restored(t, "0");
    }
}

TEST_F(TerminalTmux, ChildKilledAnywhereLeavesItsStarterInCharge) {
    // Puts the second probe next to the first under a name of its own, so that PROBE.EXE can start
    // it as its child.
    std::filesystem::copy_file(test_support::test_bin_dir() / "exec_probe",
                               probe_dir_ / "DYING.EXE");
    Tmux t(probe_dir_, SHELL);
    // Each point of death is tried with a signal that cannot be caught and with one that can. The
    // starter must see code 255 for both, and answer a key after each.
    for (const char* where : {"waiting", "locked", "drawing"}) {
        for (const char* signal_name : {"KILL", "SEGV"}) {
            SCOPED_TRACE(std::string(where) + " " + signal_name);
            t.keys(
                {std::string("clear; ./PROBE.EXE child DYING.EXE die ") + where + " " + signal_name,
                 "Enter"});
            EXPECT_TRUE(t.shows("child ended code=255")) << t.text();
            EXPECT_TRUE(t.alternate_screen());
            t.keys({"b"});
            EXPECT_TRUE(t.shows("key 3062")) << t.text();
            t.keys({"Escape"});
            expect_restored(t, "0");
        }
    }
}

TEST_F(TerminalTmux, ChildKilledWhileItsHostProgramHasTheTerminalGetsItBack) {
    Tmux t(probe_dir_, SHELL);
    t.keys(
        {"clear; ./PROBE.EXE child PROBE.EXE shell 'echo bor\"\"rowed; exec sleep 60'", "Enter"});
    // The typed command has two quote marks inside the word, which the inner shell removes. So
    // "borrowed" can only be the output of echo, never the command line as typed.
    ASSERT_TRUE(t.shows("borrowed")) << t.text();
    EXPECT_FALSE(t.alternate_screen());
    // The pane's shell started the first program, that one the child, and the child the host
    // shell, which exec then turned into sleep under the same pid.
    const pid_t child = child_of(t.program());
    const pid_t host_program = child_of(child);
    // A lookup that found nothing gives 0, and kill with 0 would signal the test's own process
    // group, so the test must stop here.
    ASSERT_GT(host_program, 0);
    kill(child, SIGKILL);
    EXPECT_TRUE(t.shows("child ended code=255")) << t.text();
    EXPECT_TRUE(t.alternate_screen());
    EXPECT_EQ(t.display("#{mouse_button_flag}"), "1");
    kill(-host_program, SIGKILL);  // it ran in a process group of its own
    t.keys({"b"});
    EXPECT_TRUE(t.shows("key 3062")) << t.text();
    t.keys({"Escape"});
    expect_restored(t, "0");
}

TEST_F(TerminalTmux, ChildOfAKilledFirstProgramEndsWithIt) {
    Tmux t(probe_dir_, SHELL);  // not the session's leader, whose end would hang up the terminal
    t.keys({"./PROBE.EXE child PROBE.EXE keys", "Enter"});
    ASSERT_TRUE(t.shows("terminal probe: keys"));  // the child's screen
    const pid_t first = t.program();
    pid_t child = 0;
    // Waits until the child has its final name and sleeps, so that it is past its own start when
    // its parent dies.
    ASSERT_TRUE(eventually([&] {
        child = child_of(first);
        return command_name(child) == "PROBE.EXE" && test_support::process_asleep(child);
    }));
    // SIGKILL cannot be caught, so the first program has no chance to end its child on the way
    // out.
    kill(first, SIGKILL);
    // Gone, or a zombie until its new parent collects it.
    EXPECT_TRUE(eventually([&] {
        std::ifstream in("/proc/" + std::to_string(child) + "/stat");
        std::string line;
        // In the stat file the state letter follows the name in parentheses, as in "(PROBE.EXE) Z"
        // for a zombie. If the process is gone there is no line to read.
        return !std::getline(in, line) || line.find(") Z") != std::string::npos;
    }));
}

TEST_F(TerminalTmux, HostShellBorrowsTheTerminalAndGivesItBack) {
    Tmux t(probe_dir_, SHELL);
    t.keys(
        {"clear; ./PROBE.EXE shell 'echo borrowed; stty -a | tr \" ;\" \"\\n\\n\" | grep -x -- "
         "-*icanon; read answer'",
         "Enter"});
    // stty runs inside the borrowed shell, so a plain icanon shows that the terminal was back in
    // line mode by then. The read that follows keeps the shell there while the screen and mouse
    // modes are checked.
    EXPECT_TRUE(t.shows("borrowed\nicanon\n")) << t.text();
    EXPECT_FALSE(t.alternate_screen());
    EXPECT_EQ(t.display("#{mouse_button_flag}"), "0");
    t.keys({"Enter"});  // the shell's read ends, and the shell with it
    EXPECT_TRUE(t.shows("shell ended code=0")) << t.text();
    EXPECT_TRUE(t.alternate_screen());
    EXPECT_EQ(t.display("#{mouse_button_flag}"), "1");
    t.keys({"z"});
    EXPECT_TRUE(t.shows("key 2C7A")) << t.text();
    t.keys({"Escape"});
    expect_restored(t, "0");
}

TEST_F(TerminalTmux, CtrlZSuspendsAndFgRepaints) {
    Tmux t(probe_dir_, SHELL);
    t.keys({"clear; ./PROBE.EXE keys", "Enter"});
    ASSERT_TRUE(t.shows("terminal probe: keys"));
    t.keys({"C-z"});
    // This word comes from bash, which prints it once it has the terminal back from the stopped
    // job.
    EXPECT_TRUE(t.shows("Stopped")) << t.text();
    EXPECT_FALSE(t.alternate_screen());
    // The clear wipes the main screen before fg, so the probe's text seen next has been drawn
    // again after the stop.
    t.keys({"clear; fg", "Enter"});
    EXPECT_TRUE(t.shows("mouse events=0")) << t.text();
    EXPECT_TRUE(t.alternate_screen());
    t.keys({"q"});
    EXPECT_TRUE(t.shows("key 1071")) << t.text();
    t.keys({"Escape"});
    expect_restored(t, "0");
}

// CPU time of every thread of the process, in nanoseconds.
int64_t cpu_ns(pid_t pid) {
    int64_t total = 0;
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    std::error_code ec;
    // With an error code the iterator does not throw: a process that is gone gives an empty walk
    // and a total of 0.
    for (const auto& task : std::filesystem::directory_iterator(tasks, ec)) {
        std::ifstream in(task.path() / "schedstat");
        int64_t ns = 0;
        // The first number in schedstat is the time spent on the CPU. A thread that ends during
        // the walk is left out, so the total covers only threads still alive.
        if (in >> ns) total += ns;
    }
    return total;
}

TEST_F(TerminalTmux, WaitingReaderCostsAlmostNoCpu) {
    Tmux t(DEMO_DIR, "exec " + quoted(test_support::bin_dir() / "hyperreader") + " COURS.EXE");
    ASSERT_TRUE(t.shows("Sommaire"));
    const pid_t pid = static_cast<pid_t>(std::stoi(t.display("#{pane_pid}")));
    // The start's work done: a quarter of a second under 1% of a core.
    int64_t last = cpu_ns(pid);
    eventually([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        const int64_t now = cpu_ns(pid);
        // 1% of 250 ms is 2.5 ms, or 2,500,000 ns. `last` moves on each round, so every quarter of
        // a second is judged by itself.
        const bool settled = now - last < 2'500'000;
        last = now;
        return settled;
    });
    const int64_t before = cpu_ns(pid);
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const int64_t used = cpu_ns(pid) - before;
    // The time is measured and not taken as 2 s, because a loaded machine can sleep longer. At
    // exactly 2 s the limit below is 20 ms of CPU time.
    const int64_t elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                std::chrono::steady_clock::now() - start)
                                .count();
    std::cout << "CPU while waiting: " << used / 1000 << " us in " << elapsed / 1000000 << " ms\n";
    RecordProperty("idle_cpu_us_per_2s", static_cast<int>(used / 1000));
    EXPECT_LT(used, elapsed / 100);  // under 1% of one core
}

}  // namespace
