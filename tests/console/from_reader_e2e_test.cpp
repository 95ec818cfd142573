// The two console programs started by a hypertext under their 8.3 names, as the course's
// buttons start them: each joins the reader's machine, takes its command tail, and the reader
// shows its page again when it ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "tests/support/harness.h"
#include "tools/hypertext/hypertext_source.h"
#include "tools/hypertext/hypertext_writer.h"

namespace console_test {
namespace {

namespace fs = std::filesystem;

// Builds a small hypertext with one button for each console program, then drives the reader
// headless with a key script and checks the screen dumps it returns. SetUp puts the hypertext, the
// links that give both programs their 8.3 names and a one-line news file into one temporary
// directory. The tests then call run, and the recorder test reads the news file back once the
// reader has ended.
constexpr const char* COURSE_SOURCE = R"(
page menu
attributes body=17 title=30
button 2 2 1 20 run taper
button 3 2 1 20 run news
|Menu
|
|  Conicite
|  Nouvelles
program taper TAPER.EXE clear
program news NOUVELLE.EXE clear " NEWS.TXT"
)";

class FromReader : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = test_support::make_temp_dir("console-chain");
        std::string error;
        const auto bytes = tools::build_hypertext(COURSE_SOURCE, {}, &error);
        ASSERT_FALSE(bytes.empty()) << error;
        ASSERT_TRUE(tools::save_file((dir_ / "COURS.EXE").string(), bytes));
        fs::create_symlink(test_support::bin_dir() / "taperbench", dir_ / "TAPER.EXE");
        fs::create_symlink(test_support::bin_dir() / "postboard", dir_ / "NOUVELLE.EXE");
        std::ofstream(dir_ / "NEWS.TXT", std::ios::binary) << "Nouvelles\r\n";
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    test_support::RunResult run(const std::string& script,
                                const test_support::HostLimits& limits = {}) {
        return test_support::run_headless(
            "hyperreader", {"--clock=2024-06-05T09:05:00", "COURS.EXE"}, script, dir_, limits);
    }
    std::string news() const { return test_support::read_file(dir_ / "NEWS.TXT"); }

    fs::path dir_;
};

TEST_F(FromReader, CalculatorRunsAndTheReaderComesBack) {
    const auto r = run("key Enter\ndump\ntype f\nkey Enter\ndump\nkey q\n");
    // The script asks for two dumps but the run must return three; the checks below read the first
    // two, the calculator's screen and the menu after it.
    ASSERT_EQ(r.dumps.size(), 3u) << r.output << r.errors;
    EXPECT_EQ(r.dumps[0].row_text(3, 29, 20), " CONTROLE DES CONES ");
    EXPECT_EQ(r.dumps[0].row_text(24, 1, 24), "Pour tous renseignements");
    EXPECT_EQ(r.dumps[1].row_text(0, 0, 4), "Menu");
    EXPECT_EQ(r.exit_status, 0);
}

TEST_F(FromReader, RecorderAppendsToTheFileThatTheTailNames) {
    const auto r =
        run("key Down\nkey Enter\ntype Nom\nkey Enter\ntype Classe\nkey Enter\ntype Avis\n"
            "key Enter\ndump\ntype o\nkey Enter\ndump\nkey q\n");
    ASSERT_EQ(r.dumps.size(), 3u) << r.output << r.errors;
    // The width counts screen cells, 26 here, not the bytes of the accented literal; the file
    // below holds the same letter as the single byte 85h.
    EXPECT_EQ(r.dumps[0].row_text(3, 28, 26), "Mise à jour des nouveautés");
    EXPECT_EQ(r.dumps[1].row_text(3, 2, 9), "Nouvelles");
    EXPECT_EQ(news(),
              "Nouvelles\r\n \r\nLe  5/ 6/2024 \x85  9: 5\r\nNOM           : Nom\r\n"
              "CLASSE        : Classe\r\nCOMMENTAIRES  : Avis\r\n");
}

// Under a file-size limit, the recorder that the reader started stops on a news file that has
// reached it as on a full disk (the run-time error 101), leaves the file as it was, and the
// reader shows its page again.
TEST_F(FromReader, RecorderAtTheFileSizeLimitLeavesTheFileAndTheReaderGoesOn) {
    constexpr size_t LIMIT_BYTES = 8 << 20;
    std::string old = "Nouvelles\r\n";
    old.resize(LIMIT_BYTES - 20, '=');  // 20 bytes short of the limit
    std::ofstream(dir_ / "NEWS.TXT", std::ios::binary) << old;
    const auto r =
        run("key Down\nkey Enter\ntype Nom\nkey Enter\ntype Classe\nkey Enter\n"
            "type Avis\nkey Enter\ntype o\nkey Enter\ndump\nkey q\n",
            {LIMIT_BYTES});
    ASSERT_EQ(r.dumps.size(), 2u) << r.output << r.errors;
    EXPECT_EQ(r.dumps[0].row_text(3, 2, 9), "Nouvelles");
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_TRUE(news() == old) << news().size() << " bytes, expected " << old.size();
}

}  // namespace
}  // namespace console_test
