// The programs under a file-size limit (ulimit -f): the machine's memory is a file of its own,
// so below its size a program says so in one line and ends; at its size it runs.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "platform/machine/machine_state.h"
#include "tests/support/harness.h"
#include "tools/hypertext/hypertext_source.h"
#include "tools/hypertext/hypertext_writer.h"

namespace {

constexpr uint64_t KIB = 1024;
constexpr uint64_t NEEDED_KIB = (sizeof(platform::MachineState) + KIB - 1) / KIB;

constexpr const char* COURSE_SOURCE = R"(
page menu
button 2 2 1 20 run outside
|Menu
|
|  Dehors
program outside OUTSIDE.EXE clear
)";

// An outside program that writes the set of signals it ignores, as the kernel shows it.
constexpr const char* OUTSIDE_PROGRAM = "#!/bin/sh\ngrep SigIgn /proc/$$/status >ignored.txt\n";

struct LimitCase {
    const char* program;
    std::vector<std::string> arguments;
    const char* script;  // what ends the program at once with exit code 0
};

class FileSizeLimit : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = test_support::make_temp_dir("file-size-limit");
        std::string error;
        const auto bytes = tools::build_hypertext(COURSE_SOURCE, {}, &error);
        ASSERT_FALSE(bytes.empty()) << error;
        ASSERT_TRUE(tools::save_file((dir_ / "COURS.EXE").string(), bytes));
        std::ofstream(dir_ / "OUTSIDE.EXE") << OUTSIDE_PROGRAM;
        std::filesystem::permissions(dir_ / "OUTSIDE.EXE", std::filesystem::perms::owner_exec,
                                     std::filesystem::perm_options::add);
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    std::filesystem::path dir_;
};

TEST_F(FileSizeLimit, RefusedInOneLineBelowTheMachinesMemoryAndRunsAtItsSize) {
    const LimitCase cases[] = {
        {"hyperreader", {"COURS.EXE"}, "key q\n"},
        {"taperbench", {}, "type f\nkey Enter\n"},
        {"postboard", {}, "key Enter\nkey Enter\nkey Enter\nkey Enter\n"},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.program);
        const test_support::RunResult refused = test_support::run_headless(
            c.program, c.arguments, c.script, dir_, {(NEEDED_KIB - 1) * KIB});
        EXPECT_EQ(refused.exit_status, 1);
        EXPECT_EQ(refused.errors, std::string(c.program) + ": the file-size limit (ulimit -f) of " +
                                      std::to_string((NEEDED_KIB - 1) * KIB) +
                                      " bytes is below the " +
                                      std::to_string(sizeof(platform::MachineState)) +
                                      " bytes of the machine's memory: raise it to at least " +
                                      std::to_string(NEEDED_KIB) + " KiB\n");
        EXPECT_TRUE(refused.dumps.empty());

        const test_support::RunResult runs =
            test_support::run_headless(c.program, c.arguments, c.script, dir_, {NEEDED_KIB * KIB});
        EXPECT_EQ(runs.exit_status, 0) << runs.errors;
        EXPECT_EQ(runs.end_line, "--- end: exit 0");
    }
}

// The package's programs ignore SIGXFSZ, so that a write past the limit fails instead of
// killing them; the programs they start from outside get the signal as they would from a shell.
TEST_F(FileSizeLimit, AnOutsideProgramGetsTheFileSizeSignalBack) {
    const test_support::RunResult r =
        test_support::run_headless("hyperreader", {"COURS.EXE"}, "key Enter\nkey q\n", dir_);
    ASSERT_EQ(r.exit_status, 0) << r.output << r.errors;
    std::ifstream in(dir_ / "ignored.txt");
    std::string label, mask;
    ASSERT_TRUE(in >> label >> mask);
    EXPECT_EQ(std::stoull(mask, nullptr, 16) & (1ull << (SIGXFSZ - 1)), 0u) << mask;
}

}  // namespace
