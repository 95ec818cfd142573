// Names that are no program file: a directory, a FIFO or a device given as a program's FILE is
// named for what it is, and a FIFO in the package directory that a button starts is refused;
// nothing waits for a FIFO's writer.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "tests/support/harness.h"
#include "tools/hypertext/hypertext_source.h"
#include "tools/hypertext/hypertext_writer.h"

namespace {

namespace fs = std::filesystem;

class ProgramFile : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = test_support::make_temp_dir("program_file");
        fs::create_directory(dir_ / "DIR.EXE");
        ASSERT_EQ(mkfifo((dir_ / "FIFO.EXE").c_str(), 0600), 0);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path dir_;
};

TEST_F(ProgramFile, AFileArgumentThatIsNoRegularFileIsNamedForWhatItIs) {
    struct Case {
        const char* program;
        const char* file;
        const char* reason;
    };
    const Case cases[] = {
        {"hyperreader", "DIR.EXE", "is a directory, not a program file"},
        {"picstub", "FIFO.EXE", "is a FIFO, not a program file"},
        {"picstub-svga", "/dev/null", "is a character device, not a program file"},
        {"hyperreader", "MISSING.EXE", "no such file"},
        {"hyperreader", "DIR.EXE/X.EXE", "no such file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const auto r = test_support::run_headless(c.program, {c.file}, "", dir_);
        EXPECT_EQ(r.exit_status, 1);
        EXPECT_EQ(r.errors, std::string(c.program) + ": " + c.file + ": " + c.reason + "\n");
        EXPECT_EQ(r.output, "");
    }
}

TEST_F(ProgramFile, AButtonThatStartsAFifoGetsTheErrorScreen) {
    std::string error;
    const auto course = tools::build_hypertext(R"(
program fifo FIFO.EXE clear
page menu
button 2 2 1 20 run fifo
|Menu
|  Tuyau
)",
                                               {}, &error);
    ASSERT_FALSE(course.empty()) << error;
    ASSERT_TRUE(tools::save_file((dir_ / "MENU.EXE").string(), course));
    const auto r = test_support::run_headless("hyperreader", {"MENU.EXE"},
                                              "key Enter\ndump\nkey Esc\ndump\nkey q\n", dir_);
    EXPECT_EQ(r.exit_status, 0) << r.errors;
    ASSERT_EQ(r.dumps.size(), 3u) << r.output;
    EXPECT_EQ(r.dumps[0].row_text(1), std::string(80, ' '));  // access denied: no reason line
    EXPECT_EQ(r.dumps[0].row_text(2, 0, 40), " Impossible d'exécuter le programme .   ");
    EXPECT_EQ(r.dumps[1].row_text(0, 0, 4), "Menu");
}

}  // namespace
