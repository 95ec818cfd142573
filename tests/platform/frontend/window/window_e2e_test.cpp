// The window front end with SDL's dummy video driver (no display needed): the chain starts in
// a window, takes no input that nobody gave, and ends cleanly however it is ended; host
// programs get the terminal that started the chain, or none.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/platform/frontend/window/window_process.h"
#include "tests/support/harness.h"
#include "tests/support/terminal_pty.h"

namespace {

using test_support::TempDir;
using window_test::ProcessRun;

// Starts programs as child processes with --display=window, mostly on SDL's dummy drivers, and
// checks their exit status and what they wrote. Where a signal is to end the chain, the test first
// waits for a sign that the program has got far enough, then sends it and expects 128 plus the
// signal's number. ProcessRun serves the runs without a terminal; PtySession gives the program
// one, so that a host program's text can be read back.
const std::filesystem::path DEMO_DIR = ATELIER_DEMO_DIR;
const std::vector<std::string> DUMMY_DISPLAY = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
constexpr int END_MS = 10000;  // long enough for a loaded machine; a passing test never waits it

TEST(WindowDummy, ReaderStartsWaitsAndEndsWhenTheChainIsTerminated) {
    struct Case {
        int signal_number, status;
    };
    for (const Case c : {Case{SIGTERM, 128 + SIGTERM}, Case{SIGINT, 130}}) {
        ProcessRun reader;
        ASSERT_TRUE(reader.start(test_support::bin_dir() / "hyperreader",
                                 {"--display=window", "COURS.EXE"}, DEMO_DIR, DUMMY_DISPLAY));
        // The window is open once the front end takes the signal.
        ASSERT_TRUE(reader.wait_catches(c.signal_number, END_MS)) << reader.errors();
        // Tells a reader that ended without being asked from one that the signal ended; the exit
        // status alone is checked only later.
        ASSERT_TRUE(reader.running()) << "ended by itself: " << reader.errors();
        // Sent only after wait_catches: a signal that arrives before its handler is in place takes
        // its default action and kills the process, which is no orderly exit.
        reader.signal(c.signal_number);
        EXPECT_EQ(reader.wait_exit(END_MS), c.status) << c.signal_number;
        EXPECT_EQ(reader.errors(), "");
        EXPECT_EQ(reader.output(), "");
    }
}

TEST(WindowDummy, FirstProgramThatEndsByItselfClosesTheWindowWithItsExitCode) {
    const TempDir dir("win");
    ProcessRun probe;
    ASSERT_TRUE(probe.start(test_support::test_bin_dir() / "window_probe",
                            {"--display=window", "idle", "7"}, dir.path, DUMMY_DISPLAY));
    EXPECT_EQ(probe.wait_exit(END_MS), 7) << probe.errors();
    // The whole output is compared, so one key or mouse event that nobody gave would fail the
    // test.
    EXPECT_EQ(probe.output(), "input none\n");
}

TEST(WindowDummy, WindowThatCannotOpenIsRefusedInOneLine) {
    const TempDir dir("win");
    ProcessRun probe;
    ASSERT_TRUE(probe.start(test_support::test_bin_dir() / "window_probe",
                            {"--display=window", "idle"}, dir.path,
                            {"SDL_VIDEODRIVER=no-such-driver"}));
    EXPECT_EQ(probe.wait_exit(END_MS), 2);
    const std::string errors = probe.errors();
    // rfind with position 0 can match only at the start, so this tests for a prefix; the reason
    // after it is left open.
    EXPECT_EQ(errors.rfind("window_probe: cannot open the window: ", 0), 0u) << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_EQ(probe.output(), "");
}

TEST(WindowDummy, HostProgramRunsOnTheTerminalThatStartedTheChain) {
    const TempDir dir("win");
    terminal_test::PtySession pty;
    std::vector<std::string> environment = DUMMY_DISPLAY;
    // Set so that the test does not depend on the shell of whoever runs it.
    environment.push_back("SHELL=/bin/sh");
    ASSERT_TRUE(pty.start(test_support::test_bin_dir() / "terminal_probe",
                          {"--display=window", "shell", "echo", "from-the-shell"}, dir.path,
                          environment));
    std::string seen = pty.read_until([](const std::string& so_far) {
        return so_far.find("from-the-shell") != std::string::npos;
    });
    EXPECT_NE(seen.find("from-the-shell"), std::string::npos) << seen;
    kill(pty.pid(), SIGTERM);
    EXPECT_EQ(pty.wait_exit(&seen, END_MS), 128 + SIGTERM);
}

TEST(WindowDummy, WithoutATerminalAHostProgramReadsAndShowsNothing) {
    const TempDir temp("win");
    const std::filesystem::path& dir = temp.path;
    ProcessRun probe;
    std::vector<std::string> environment = DUMMY_DISPLAY;
    environment.push_back("SHELL=/bin/sh");
    // The shell's read returns 1 at end of input. Its status goes to a file because nothing the
    // shell prints can be seen here.
    ASSERT_TRUE(
        probe.start(test_support::test_bin_dir() / "terminal_probe",
                    {"--display=window", "shell", "echo from-the-shell; read x; echo $? >ran"}, dir,
                    environment));
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(END_MS);
    while (!std::filesystem::exists(dir / "ran") && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::ifstream ran(dir / "ran");
    std::string read_status;
    ran >> read_status;
    EXPECT_EQ(read_status, "1") << "the shell's read found the end of its input";
    // The probe outlives its host program, so it still has to be ended.
    probe.signal(SIGTERM);
    EXPECT_EQ(probe.wait_exit(END_MS), 128 + SIGTERM);
    EXPECT_EQ(probe.output(), "");
}

}  // namespace
