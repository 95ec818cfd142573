// The executables as a Linux user meets them: --help, -h and --version on standard output,
// bad options in one line, the front end chosen for the user and said, a window refused where
// no display answers, and where a headless run's pictures went.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/version.h"
#include "tests/support/harness.h"
#include "tests/support/terminal_pty.h"
#include "tests/support/terminal_screen_model.h"

namespace {

namespace fs = std::filesystem;
using test_support::RunResult;
using test_support::TempDir;

const fs::path DEMO_DIR = ATELIER_DEMO_DIR;

struct Executable {
    const char* name;
    bool has_keys;  // a program that the student drives, whose keys --help lists
};

constexpr Executable EXECUTABLES[] = {
    {"hyperreader", true}, {"picstub", true},  {"picstub-svga", true}, {"taperbench", true},
    {"postboard", true},   {"mkhyper", false}, {"mkpicture", false},
};

int lines_of(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

TEST(CommandLine, HelpAndVersionOfEveryExecutableGoToStandardOutput) {
    const TempDir dir("cli");
    for (const Executable& e : EXECUTABLES) {
        const fs::path program = test_support::bin_dir() / e.name;
        for (const char* help : {"--help", "-h"}) {
            const RunResult r = test_support::run_program(program, {help}, dir.path);
            EXPECT_EQ(r.exit_status, 0) << e.name << " " << help;
            EXPECT_EQ(r.errors, "") << e.name << " " << help;
            EXPECT_EQ(r.output.rfind(std::string("Usage: ") + e.name + " ", 0), 0u)
                << e.name << " " << help << ":\n"
                << r.output;
            EXPECT_NE(r.output.find("\nExit status:\n  0 "), std::string::npos) << e.name;
            EXPECT_NE(r.output.find("--version"), std::string::npos) << e.name;
            EXPECT_EQ(r.output.find("\nKeys: ") != std::string::npos, e.has_keys) << e.name;
        }
        const RunResult v = test_support::run_program(program, {"--version"}, dir.path);
        EXPECT_EQ(v.exit_status, 0) << e.name;
        EXPECT_EQ(v.errors, "") << e.name;
        EXPECT_EQ(v.output, std::string(e.name) + " (" + platform::PACKAGE_NAME + ") " +
                                platform::PACKAGE_VERSION + "\n");
    }
    EXPECT_TRUE(fs::is_empty(dir.path)) << "--help and --version write no file";
}

// The long options that a text names: "--display", "--no-env", ...
std::vector<std::string> long_options_in(const std::string& text) {
    std::vector<std::string> found;
    for (size_t at = text.find("--"); at != std::string::npos; at = text.find("--", at + 2)) {
        size_t end = at + 2;
        while (end < text.size() && (std::islower(static_cast<unsigned char>(text[end])) ||
                                     (text[end] == '-' && end > at + 2)))
            ++end;
        if (end > at + 2) found.push_back(text.substr(at, end - at));
    }
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

// --help, the manual page and the README name the same options.
TEST(CommandLine, HelpManualPageAndReadmeNameTheSameOptions) {
    const TempDir dir("cli");
    const std::string readme = test_support::read_file(ATELIER_README);
    for (const Executable& e : EXECUTABLES) {
        const RunResult help =
            test_support::run_program(test_support::bin_dir() / e.name, {"--help"}, dir.path);
        const std::string source =
            test_support::read_file(fs::path(ATELIER_MAN_DIR) / (std::string(e.name) + ".1"));
        ASSERT_FALSE(source.empty()) << e.name;
        std::string page;  // roff's \- is a hyphen
        for (size_t i = 0; i < source.size(); ++i) {
            const bool hyphen = source[i] == '\\' && i + 1 < source.size() && source[i + 1] == '-';
            page += hyphen ? '-' : source[i];
            if (hyphen) ++i;
        }
        for (const std::string& option : long_options_in(help.output)) {
            EXPECT_NE(page.find(option), std::string::npos) << e.name << "'s manual: " << option;
            if (std::string(e.name) == "hyperreader") {  // the machine options
                EXPECT_NE(readme.find("`" + option), std::string::npos) << "README: " << option;
            }
        }
    }
}

TEST(CommandLine, BadOptionsOfEveryExecutableAreOneLineAndStatus2) {
    const TempDir dir("cli");
    for (const Executable& e : EXECUTABLES) {
        const fs::path program = test_support::bin_dir() / e.name;
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"--no-such-option"}, std::vector<std::string>{"-q"},
              std::vector<std::string>{}}) {
            const std::string what = std::string(e.name) + " " + (args.empty() ? "" : args[0]);
            const bool takes_nothing =
                std::string(e.name) == "taperbench" || std::string(e.name) == "postboard";
            if (args.empty() && takes_nothing) continue;  // runs the program
            const RunResult r = test_support::run_program(program, args, dir.path);
            EXPECT_EQ(r.exit_status, 2) << what;
            EXPECT_EQ(r.output, "") << what;
            EXPECT_EQ(lines_of(r.errors), 1) << what << ": " << r.errors;
            EXPECT_EQ(r.errors.rfind(std::string(e.name) + ": ", 0), 0u)
                << what << ": " << r.errors;
        }
    }
}

// A script that cannot be read, missing or a directory, is said in one line with status 2: the
// run does not go on as if the script were empty.
TEST(CommandLine, UnreadableScriptIsOneLineAndStatus2) {
    const TempDir dir("cli");
    for (const fs::path& script : {dir.path / "missing.txt", dir.path}) {
        const RunResult r =
            test_support::run_program(test_support::bin_dir() / "hyperreader",
                                      {"--display=headless", "--script=" + script.string(),
                                       (DEMO_DIR / "COURS.EXE").string()},
                                      dir.path);
        EXPECT_EQ(r.exit_status, 2) << script;
        EXPECT_EQ(r.output, "") << script;
        EXPECT_EQ(r.errors, "hyperreader: cannot read the script " + script.string() + "\n");
    }
}

// The options end at FILE: what follows is the DOS program's, however it looks.
TEST(CommandLine, WordsAfterTheFileBelongToTheProgram) {
    const RunResult r =
        test_support::run_headless("hyperreader", {"COURS.EXE", "-h", "--version"}, "", DEMO_DIR);
    EXPECT_EQ(r.end_line, "--- end: input exhausted") << r.errors;
    EXPECT_EQ(r.output.find("Usage:"), std::string::npos);
    // The value of an option may be the next word.
    const TempDir dir("cli");
    const fs::path script = dir.path / "script.txt";
    const fs::path dumps = dir.path / "dumps.txt";
    std::ofstream(script) << "dump\n";
    const RunResult spaced =
        test_support::run_program(test_support::bin_dir() / "hyperreader",
                                  {"--display", "headless", "--script", script.string(),
                                   "--screen-out", dumps.string(), "--adapter", "mda", "COURS.EXE"},
                                  DEMO_DIR);
    EXPECT_EQ(spaced.exit_status, 250) << spaced.errors;
    std::ifstream in(dumps);
    std::string header;
    std::getline(in, header);
    EXPECT_EQ(header.rfind("--- screen mode=07 ", 0), 0u) << header;
}

TEST(CommandLine, WithoutATerminalTheRunIsHeadlessAndSaysSo) {
    const RunResult r =
        test_support::run_program(test_support::bin_dir() / "hyperreader", {"COURS.EXE"}, DEMO_DIR);
    EXPECT_EQ(r.exit_status, 250);
    EXPECT_EQ(r.errors,
              "hyperreader: standard input is not a terminal: running headless "
              "(--display=headless)\n");
    EXPECT_NE(r.output.find("--- end: input exhausted"), std::string::npos);
    // Chosen by the user: nothing to say.
    const RunResult chosen = test_support::run_program(
        test_support::bin_dir() / "hyperreader", {"--display=headless", "COURS.EXE"}, DEMO_DIR);
    EXPECT_EQ(chosen.exit_status, 250);
    EXPECT_EQ(chosen.errors, "");
}

// Keys from a terminal, output to a file: the screen is drawn on the terminal (/dev/tty), as
// full-screen programs do, and the file gets nothing.
TEST(CommandLine, OutputRedirectedFromATerminalDrawsOnTheTerminal) {
    const RunResult expected =
        test_support::run_headless("hyperreader", {"COURS.EXE"}, "dump\n", DEMO_DIR);
    ASSERT_FALSE(expected.dumps.empty()) << expected.errors;
    const std::vector<std::string>& page = expected.dumps[0].text;

    const TempDir dir("cli");
    const fs::path log = dir.path / "log";
    terminal_test::PtySession pty;
    ASSERT_TRUE(pty.start("/bin/sh",
                          {"-c", "exec \"$0\" COURS.EXE >\"$1\"",
                           (test_support::bin_dir() / "hyperreader").string(), log.string()},
                          DEMO_DIR, {"TERM=xterm"}));
    terminal_test::ScreenModel model(80, 25);
    const std::string shown = pty.read_until([&](const std::string& so_far) {
        terminal_test::ScreenModel trial(80, 25);
        trial.feed(so_far);
        for (int row = 0; row < 25; ++row) {
            std::string text;
            for (int column = 0; column < 80; ++column)
                text += trial.at(row, column).glyph;
            if (text != page[static_cast<size_t>(row)]) return false;
        }
        return true;
    });
    EXPECT_NE(shown.find("hyperreader: standard output is not a terminal: showing the screen on "
                         "/dev/tty (--display=terminal)\r\n"),
              std::string::npos)
        << shown;
    pty.send("q");
    std::string rest;
    EXPECT_EQ(pty.wait_exit(&rest), 0) << shown << rest;
    EXPECT_EQ(fs::file_size(log), 0u);
}

TEST(CommandLine, WindowWithoutADisplayIsRefusedAtOnce) {
    const TempDir dir("cli");
    const RunResult r = test_support::run_program(
        test_support::bin_dir() / "hyperreader", {"--display=window", "COURS.EXE"}, DEMO_DIR,
        {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
    EXPECT_EQ(r.exit_status, 2);
    EXPECT_EQ(lines_of(r.errors), 1) << r.errors;
    EXPECT_NE(r.errors.find("--display=window"), std::string::npos) << r.errors;
    EXPECT_EQ(r.output, "");
#ifdef ATELIER_WINDOW_BUILT
    // A display that does not answer: SDL would settle for its offscreen driver. The X and
    // D-Bus libraries that SDL loads and unloads leave leaks behind that are not ours.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const RunResult unanswered = test_support::run_program(
        test_support::bin_dir() / "hyperreader", {"--display=window", "COURS.EXE"}, DEMO_DIR,
        {"DISPLAY=:" + std::to_string(60000 + getpid() % 1000), "WAYLAND_DISPLAY",
         "SDL_VIDEODRIVER", "XDG_RUNTIME_DIR=" + dir.path.string(),
         std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "") + "detect_leaks=0"});
    EXPECT_EQ(unanswered.exit_status, 2);
    EXPECT_EQ(unanswered.errors.rfind("hyperreader: cannot open the window: no display answers", 0),
              0u)
        << unanswered.errors;
    EXPECT_EQ(lines_of(unanswered.errors), 1) << unanswered.errors;
#endif
}

// A graphics screen dumped with the dumps on standard output lands in the current directory;
// standard error says where, once for each picture.
TEST(CommandLine, HeadlessPicturesOnStandardOutputAreNamedOnStandardError) {
    const TempDir dir("cli");
    fs::copy_file(DEMO_DIR / "CONE.EXE", dir.path / "CONE.EXE");
    const fs::path script = dir.path / "script.txt";
    std::ofstream(script) << "dump\n";
    const RunResult r = test_support::run_program(
        test_support::bin_dir() / "picstub",
        {"--display=headless", "--script=" + script.string(), "CONE.EXE"}, dir.path);
    EXPECT_EQ(r.exit_status, 250) << r.errors;
    const std::vector<test_support::ScreenDump> dumps = test_support::parse_dumps(r.output);
    ASSERT_EQ(dumps.size(), 2u) << r.output;
    EXPECT_EQ(dumps[0].header, "--- screen mode=13 graphics=320x200 png=screen.1.png");
    EXPECT_EQ(dumps[1].header, "--- screen mode=13 graphics=320x200 png=screen.2.png");
    const std::string where = fs::canonical(dir.path).string();
    EXPECT_EQ(r.errors, "picstub: graphics screen written to " + where +
                            "/screen.1.png\n"
                            "picstub: graphics screen written to " +
                            where + "/screen.2.png\n");
    EXPECT_TRUE(fs::exists(dir.path / "screen.2.png"));

    // With --screen-out the pictures go beside the named file, as asked: nothing to say.
    const RunResult named = test_support::run_headless("picstub", {"CONE.EXE"}, "", dir.path);
    EXPECT_EQ(named.exit_status, 250);
    EXPECT_EQ(named.errors, "");
}

// Without a console font, text in pictures is drawn as blocks: said once a run, and only when a
// picture of a text screen is drawn.
TEST(CommandLine, MissingConsoleFontIsSaidOnceWhenATextPictureNeedsIt) {
    const TempDir dir("cli");
    const std::vector<std::string> no_font = {"ATELIER_CONSOLE_FONT=/nonexistent/font.psf"};
    struct FontCase {
        std::string script;
        int warnings;
    };
    const FontCase cases[] = {
        {"dump-png " + (dir.path / "a.png").string() + "\nkey Down\ndump-png " +
             (dir.path / "b.png").string() + "\n",
         1},
        {"dump\nkey Down\ndump\n", 0},
    };
    for (const FontCase& c : cases) {
        const fs::path script = dir.path / "script.txt";
        std::ofstream(script) << c.script;
        const RunResult r = test_support::run_program(
            test_support::bin_dir() / "hyperreader",
            {"--display=headless", "--script=" + script.string(),
             "--screen-out=" + (dir.path / "dumps.txt").string(), "COURS.EXE"},
            DEMO_DIR, no_font);
        EXPECT_EQ(r.exit_status, 250) << r.errors;
        if (c.warnings == 0) {
            EXPECT_EQ(r.errors, "") << c.script;
        } else {
            EXPECT_EQ(r.errors,
                      "hyperreader: no 8 x 16 Linux console font found (install the console-data "
                      "package): text in pictures and in the window is drawn as blocks\n")
                << c.script;
        }
    }
}

}  // namespace
