// A hypertext starting other programs through DOS: another hypertext, a small program that
// records what it received, a missing file, the command interpreter; and the error screens.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/harness.h"
#include "tools/hypertext/hypertext_source.h"
#include "tools/hypertext/hypertext_writer.h"

namespace {

namespace fs = std::filesystem;
using test_support::RunResult;
using test_support::ScreenDump;

// Drives the hypertext reader, and in one test a terminal probe, with key scripts and checks what
// a started program receives and what the screen shows afterwards. The fixture fills a temporary
// directory with hypertexts built on the spot, a probe program and a file that is no program. The
// tests then read two records: the screen dumps, taken at each dump line of the script and once
// more at the end, and the report written by the probe. Scripts pick buttons by position, so the
// order of the buttons in these sources matters.
constexpr const char* OUTER_SOURCE = R"(
page menu
attributes body=17 title=30
button 2 2 1 20 run inner
button 3 2 1 20 run probe
button 4 2 1 20 run missing
button 5 2 1 20 run shell
button 6 2 1 20 run shellcmd
button 7 2 1 20 run junk
button 8 2 1 20 run asis
|Menu principal
|
|  Section
|  Sonde
|  Absent
|  Interpreteur
|  Commande
|  Pas un programme
|  Sonde sans effacer
program inner INNER.EXE clear
program probe PROBE.EXE keep " NEWS.TXT /X"
program missing ABC.EXE clear
program shell "" keep
program shellcmd "" keep " /C 7"
program junk JUNK.EXE clear
program asis PROBE.EXE asis " 3"
)";

// The second button starts this same hypertext again, so Down and Enter repeated nest one reader
// inside another; the memory test builds on that.
constexpr const char* INNER_SOURCE = R"(
page section
attributes body=20 title=40
button 2 2 1 20 run probe
button 3 2 1 20 run inner
|Section interne
|
|  Sonde
|  Encore une section
program probe PROBE.EXE clear " 5 A:B.C"
program inner INNER.EXE clear
)";

// Each button starts a program that is killed by a signal at some place of its run.
constexpr const char* DEATHS_SOURCE = R"(
page deaths
attributes body=17 title=30
button 2 2 1 20 run waiting_kill
button 3 2 1 20 run waiting_segv
button 4 2 1 20 run locked_kill
button 5 2 1 20 run locked_segv
button 6 2 1 20 run drawing_kill
button 7 2 1 20 run drawing_segv
|Morts
|
|  Attente KILL
|  Attente SEGV
|  Verrou KILL
|  Verrou SEGV
|  Dessin KILL
|  Dessin SEGV
program waiting_kill PROBE.EXE clear " die waiting KILL"
program waiting_segv PROBE.EXE clear " die waiting SEGV"
program locked_kill PROBE.EXE clear " die locked KILL"
program locked_segv PROBE.EXE clear " die locked SEGV"
program drawing_kill PROBE.EXE clear " die drawing KILL"
program drawing_segv PROBE.EXE clear " die drawing SEGV"
)";

// The two words that follow "die" on the probe's command line.
struct Death {
    const char* where;
    const char* signal;
};
// In the order of the buttons in DEATHS_SOURCE: entry i is reached with i presses of Down, so the
// two lists must change together.
constexpr Death DEATHS[] = {{"waiting", "KILL"}, {"waiting", "SEGV"}, {"locked", "KILL"},
                            {"locked", "SEGV"},  {"drawing", "KILL"}, {"drawing", "SEGV"}};

// Gives each test a directory of its own, which is also the reader's working directory, so files
// left by one test can't reach the next.
class ChainTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = test_support::make_temp_dir("chain");
        write_hypertext("OUTER.EXE", OUTER_SOURCE);
        write_hypertext("INNER.EXE", INNER_SOURCE);
        fs::copy_file(test_support::test_bin_dir() / "exec_probe", dir_ / "PROBE.EXE");
        std::ofstream(dir_ / "JUNK.EXE") << "not a program";
        report_ = dir_ / "report.txt";
        // The probe runs in another process and learns from the inherited environment where to
        // write; this must be set before the reader starts.
        setenv("EXEC_PROBE_REPORT", report_.c_str(), 1);
    }
    void TearDown() override {
        // The environment belongs to the whole test process, so the path is withdrawn before its
        // directory goes.
        unsetenv("EXEC_PROBE_REPORT");
        fs::remove_all(dir_);
    }

    void write_hypertext(const std::string& name, const char* source) {
        std::string error;
        // A source that doesn't build gives no bytes and leaves the reason in error.
        const auto bytes = tools::build_hypertext(source, {}, &error);
        ASSERT_FALSE(bytes.empty()) << error;
        ASSERT_TRUE(tools::save_file((dir_ / name).string(), bytes));
    }

    // The options are taken by value because the hypertext's name is appended to them: they must
    // stand before it on the command line.
    RunResult run(const std::string& script, std::vector<std::string> options = {}) {
        options.push_back("OUTER.EXE");
        return test_support::run_headless("hyperreader", options, script, dir_);
    }

    std::string report() const { return test_support::read_file(report_); }

    fs::path dir_, report_;
};

// The highlighted button of the outer menu: its row in the dump, by the highlight colours.
int highlighted_row(const ScreenDump& d) {
    // Rows 2 to 8 hold the seven buttons of OUTER_SOURCE, and column 2 is the first letter of each
    // label; a new button there needs a wider range here.
    for (int row = 2; row <= 8; ++row) {
        if (d.attr_at(row, 2) == 0x71) return row;  // 17h highlighted: halves exchanged
    }
    // No row of the screen, so a comparison with an expected row fails.
    return -1;
}

TEST_F(ChainTest, ProgramReceivesTheContractAndTheReaderComesBackToTheSameButton) {
    // Down moves from the first button, on row 2, to the probe's on row 3. The first dump is taken
    // while the probe waits for a key, and Space ends it.
    const RunResult r = run("key Down\nkey Enter\ndump\nkey Space\ndump\nkey q\n");
    ASSERT_EQ(r.exit_status, 0) << r.errors;
    // Three dumps for two dump lines, as the run's end adds one. The check is an ASSERT because
    // the code below indexes the vector.
    ASSERT_EQ(r.dumps.size(), 3u);
    // While the program runs the page stays (SCREEN_KEEP), the cursor at 0,0 in the start shape.
    const ScreenDump& running = r.dumps[0];
    EXPECT_EQ(running.row_text(0, 0, 13), "probe running");
    EXPECT_EQ(running.row_text(3, 2, 5), "Sonde");
    // Back: the same page, the same current button.
    EXPECT_EQ(highlighted_row(r.dumps[1]), 3);
    // The reader's own cursor shape is back: bit 5 of the start line (20h) hides the cursor, where
    // the program was given the visible 0607.
    EXPECT_EQ(r.dumps[1].field("shape"), "2000");
    const std::string rep = report();
    // The leading space counts: 1 + 8 for NEWS.TXT + 1 + 2 for /X makes 12. The carriage return
    // (0D) follows the tail and isn't counted.
    EXPECT_NE(rep.find("tail_length=12\ntail= NEWS.TXT /X\ntail_end=0D\n"), std::string::npos)
        << rep;
    // The first word is split into a name padded to 8 and an extension padded to 3; drive 00 means
    // that none was given.
    EXPECT_NE(rep.find("fcb1=00:NEWS    TXT\n"), std::string::npos) << rep;
    // The second word, /X, is a switch and gives no file name, so the block stays blank.
    EXPECT_NE(rep.find("fcb2=00:           \n"), std::string::npos) << rep;
    EXPECT_NE(rep.find("env=COMSPEC=C:\\COMMAND.COM\n"), std::string::npos) << rep;
    EXPECT_NE(rep.find("mode=03\ncursor=0,0 shape=0607\n"), std::string::npos) << rep;
    EXPECT_NE(rep.find("row0=Menu principal"), std::string::npos) << rep;
    EXPECT_NE(rep.find("mouse_shown=-1"), std::string::npos) << rep;  // reset: pointer hidden
}

TEST_F(ChainTest, ReaderStartsReaderStartsProgramAndEachComesBack) {
    const RunResult r =
        run("key Enter\ndump\n"  // the inner hypertext's page
            "key Enter\ndump\n"  // the probe, screen cleared
            "key Space\ndump\n"  // back in the inner hypertext
            "key q\ndump\n"      // back in the outer one
            "key Q\n");
    ASSERT_EQ(r.exit_status, 0) << r.errors;
    ASSERT_EQ(r.dumps.size(), 5u);  // the last one after Q
    EXPECT_EQ(r.dumps[0].row_text(0, 0, 15), "Section interne");
    EXPECT_EQ(r.dumps[1].row_text(0, 0, 13), "probe running");
    // The inner hypertext's record says clear, so nothing of its page is left around the probe's
    // line.
    EXPECT_EQ(r.dumps[1].row_text(1), std::string(80, ' '));
    EXPECT_EQ(r.dumps[2].row_text(0, 0, 15), "Section interne");
    EXPECT_EQ(r.dumps[3].row_text(0, 0, 14), "Menu principal");
    // The outer reader kept its place while two programs ran above it: row 2 is the button that
    // started the inner hypertext.
    EXPECT_EQ(highlighted_row(r.dumps[3]), 2);
    const std::string rep = report();
    EXPECT_NE(rep.find("tail= 5 A:B.C\n"), std::string::npos) << rep;
    // In the second word the drive letter A: becomes drive number 01, and B and C are padded to 8
    // and 3 characters.
    EXPECT_NE(rep.find("fcb1=00:5          \nfcb2=01:B       C  \n"), std::string::npos) << rep;
    // The probe saw a blank row 0, so the screen was cleared before it started and not by it.
    EXPECT_NE(rep.find("cursor=0,0 shape=0607\nrow0=" + std::string(80, ' ')), std::string::npos)
        << rep;
}

TEST_F(ChainTest, ErrorScreensSayWhyAStartWasRefused) {
    struct Case {
        const char* name;
        std::string keys;
        std::vector<std::string> options;
        std::string row1;
    };
    // The keys lead from row 2: two Downs reach the missing program, three the shell, while End
    // and Up go to the last button and back one, to JUNK.EXE.
    const std::vector<Case> cases = {
        {"missing file",
         "key Down\nkey Down\nkey Enter\n",
         {},
         "ABC.EXE est absent du répertoire courant       "},
        {"not a program", "key End\nkey Up\nkey Enter\n", {}, ""},
        {"no COMSPEC",
         "key Down\nkey Down\nkey Down\nkey Enter\n",
         {"--no-env"},
         " Chemin d'accès à COMMAND.COM non trouvé"},
        {"COMSPEC names a missing file",
         "key Down\nkey Down\nkey Down\nkey Enter\n",
         {"--env=COMSPEC=C:\\SHELL.COM"},
         "C:\\SHELL.COM est absent du répertoire courant       "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The dumps are, in order, the error screen, the same screen after Enter and a click, the
        // page after Esc, and the end of the run.
        const RunResult r =
            run(c.keys + "dump\nkey Enter\nmouse 10 10 1\ndump\nkey Esc\ndump\nkey q\n", c.options);
        ASSERT_EQ(r.exit_status, 0) << r.errors;
        ASSERT_EQ(r.dumps.size(), 4u);
        const ScreenDump& e = r.dumps[0];
        // Only as much of the row is compared as the case gives. Both substr and size count bytes,
        // so an accented letter takes the same room on either side.
        EXPECT_EQ(e.row_text(1).substr(0, c.row1.size()), c.row1);
        EXPECT_EQ(e.row_text(2, 0, 40), " Impossible d'exécuter le programme .   ");
        EXPECT_EQ(e.row_text(4, 0, 17), "< Pressez Esc >  ");
        // Yellow on black.
        EXPECT_EQ(e.attr_at(2, 1), 0x0E);
        EXPECT_EQ(e.row_text(0), std::string(80, ' '));
        EXPECT_EQ(e.field("shape"), "2000");
        // Enter and a left click leave the error screen as it is; Esc goes back to the page.
        EXPECT_EQ(r.dumps[1].text, e.text);
        EXPECT_EQ(r.dumps[2].row_text(0, 0, 14), "Menu principal");
    }
}

TEST_F(ChainTest, InterpreterWithAnEmptyTailGetsTheExitMessage) {
    // COMSPEC names the probe, so it is started in the interpreter's place and its report shows
    // what an interpreter would receive.
    const RunResult r =
        run("key Down\nkey Down\nkey Down\nkey Enter\ndump\nkey Space\ndump\nkey q\n",
            {"--env=COMSPEC=C:\\PROBE.EXE"});
    ASSERT_EQ(r.exit_status, 0) << r.errors;
    const ScreenDump& running = r.dumps[0];
    EXPECT_EQ(running.row_text(1, 0, 40), " Entrez EXIT pour revenir à l'hypertexte");
    // The message takes row 1 and leaves the cursor at the start of row 2, where the probe writes
    // its line and reports the cursor.
    EXPECT_EQ(running.row_text(2, 0, 13), "probe running");
    EXPECT_NE(report().find("tail_length=0\n"), std::string::npos);
    EXPECT_NE(report().find("cursor=2,0"), std::string::npos);
    EXPECT_EQ(r.dumps[1].row_text(0, 0, 14), "Menu principal");
}

TEST_F(ChainTest, InterpreterWithATailRunsItUnchanged) {
    // End and two Ups lead from row 8 to row 6, the button whose record has a tail for the
    // interpreter.
    const RunResult r = run("key End\nkey Up\nkey Up\nkey Enter\ndump\nkey Space\nkey q\n",
                            {"--env=COMSPEC=C:\\PROBE.EXE"});
    ASSERT_EQ(r.exit_status, 0) << r.errors;
    EXPECT_NE(report().find("tail= /C 7\n"), std::string::npos) << report();
    // No EXIT message: the record's screen byte (keep) decides the screen.
    EXPECT_EQ(r.dumps[0].row_text(3, 2, 5), "Sonde");
}

// A course is a program: a button with an empty name gives its tail to the host shell, which
// runs the command. Opened with --no-env the course finds no COMSPEC and reaches no shell.
TEST_F(ChainTest, WithoutComspecNoButtonReachesTheHostShell) {
    // The command leaves a file in the working directory, which shows from outside the reader
    // whether a shell ran it.
    write_hypertext("HOST.EXE", R"(
program host "" keep " /C touch HOSTRAN"
page menu
button 1 2 1 20 run host
|Menu
|  Commande
)");
    struct Case {
        std::vector<std::string> options;
        bool shell_ran;
    };
    for (const Case& c : {Case{{}, true}, Case{{"--no-env"}, false}}) {
        SCOPED_TRACE(c.shell_ran ? "COMSPEC" : "--no-env");
        // The first case creates the marker; without this the second would find it and fail.
        fs::remove(dir_ / "HOSTRAN");
        std::vector<std::string> args = c.options;
        args.push_back("HOST.EXE");
        // Esc is there for the error screen of the second case, which has to be left before q can
        // end the reader.
        const RunResult r = test_support::run_headless("hyperreader", args,
                                                       "key Enter\ndump\nkey Esc\nkey q\n", dir_);
        ASSERT_EQ(r.exit_status, 0) << r.errors;
        ASSERT_EQ(r.dumps.size(), 2u) << r.output;
        EXPECT_EQ(fs::exists(dir_ / "HOSTRAN"), c.shell_ran);
        if (c.shell_ran) {
            EXPECT_EQ(r.dumps[0].row_text(0, 0, 4), "Menu");  // back on the page
        } else {
            EXPECT_EQ(r.dumps[0].row_text(1, 0, 40), " Chemin d'accès à COMMAND.COM non trouvé");
        }
    }
}

TEST_F(ChainTest, ScreenAsIsKeepsThePageAndTheHiddenCursor) {
    // End selects the last button, PROBE.EXE with asis. The same probe started with keep reports
    // shape 0607; here it finds the reader's 2000 unchanged.
    const RunResult r = run("key End\nkey Enter\nkey Space\nkey q\n");
    ASSERT_EQ(r.exit_status, 0) << r.errors;
    EXPECT_NE(report().find("cursor=0,0 shape=2000\nrow0=Menu principal"), std::string::npos)
        << report();
}

TEST_F(ChainTest, ProgramKilledAnywhereLeavesTheReaderInCharge) {
    write_hypertext("DEATHS.EXE", DEATHS_SOURCE);
    // A new reader is started for each death, so what one killed program leaves behind can't hide
    // in the next round.
    for (int i = 0; i < static_cast<int>(std::size(DEATHS)); ++i) {
        SCOPED_TRACE(std::string(DEATHS[i].where) + " " + DEATHS[i].signal);
        std::string to_button;
        for (int k = 0; k < i; ++k)
            to_button += "key Down\n";
        // The key after the start reaches the reader, whichever program sleeps when it comes;
        // the reader then shows what it shows when no program ran at all.
        const RunResult r = test_support::run_headless(
            "hyperreader", {"DEATHS.EXE"}, to_button + "key Enter\nkey Down\ndump\nkey q\n", dir_);
        // The same keys without Enter: the selection moves down once from the same button, and
        // this gives the expected screen.
        const RunResult unstarted = test_support::run_headless(
            "hyperreader", {"DEATHS.EXE"}, to_button + "key Down\ndump\nkey q\n", dir_);
        EXPECT_EQ(r.exit_status, 0) << r.errors;
        EXPECT_EQ(r.end_line, "--- end: exit 0");
        ASSERT_EQ(r.dumps.size(), 2u);
        ASSERT_EQ(unstarted.dumps.size(), 2u);
        // The header, the text and the raw cells are compared separately, so a difference in
        // colours or in the dump's state fields shows even when the text agrees.
        EXPECT_EQ(r.dumps[0].header, unstarted.dumps[0].header);
        EXPECT_EQ(r.dumps[0].text, unstarted.dumps[0].text);
        EXPECT_EQ(r.dumps[0].hex, unstarted.dumps[0].hex);
    }
}

TEST_F(ChainTest, StarterOfAKilledProgramGetsTheCrashCodeAndKeys) {
    for (const Death& d : DEATHS) {
        SCOPED_TRACE(std::string(d.where) + " " + d.signal);
        // Here the starter is a small program and not the reader, so the code it receives can be
        // read from its screen. The b is sent after the start to show which program gets the keys.
        const RunResult r = test_support::run_headless(
            "terminal_probe", {"child", "PROBE.EXE", "die", d.where, d.signal},
            "key b\ndump\nkey Esc\n", dir_);
        EXPECT_EQ(r.exit_status, 0) << r.errors;
        ASSERT_EQ(r.dumps.size(), 2u);
        EXPECT_EQ(r.dumps[0].row_text(4, 0, 20), "child ended code=255");
        // 30h is the scan code of the B key and 62h the letter b.
        EXPECT_EQ(r.dumps[0].row_text(2, 0, 8), "key 3062");
    }
}

TEST_F(ChainTest, WithoutTheShrinkEveryStartReportsInsufficientMemory) {
    // The outer reader's history ends a little below the top of memory: it keeps its block.
    const RunResult probe = run("key q\n", {"--memory-top=0400"});
    // The control run: with this memory setting the reader itself still starts and quits, so the
    // refusal below comes from starting a second program.
    ASSERT_EQ(probe.exit_status, 0) << probe.errors;
    const RunResult r = run("key Down\nkey Enter\ndump\nkey Esc\nkey q\n", {"--memory-top=0400"});
    ASSERT_EQ(r.dumps.size(), 2u);
    EXPECT_EQ(r.dumps[0].row_text(1, 0, 40), " La mémoire disponible est insuffisante ");
    EXPECT_EQ(report(), "");
}

TEST_F(ChainTest, NestedReadersRunOutOfMemoryAsOnAPc) {
    // Each inner section starts another one until DOS has no room left for the next.
    std::string script = "key Enter\n";
    // With the first Enter this asks for up to 13 inner readers. Once a start is refused, the
    // remaining keys meet the error screen, which Enter doesn't leave, so the message is still
    // there for the dump.
    for (int i = 0; i < 12; ++i)
        script += "key Down\nkey Enter\n";
    script += "dump\n";
    const RunResult r = run(script, {"--memory=64"});
    // Calling back() on an empty vector is undefined, so the test stops here if there is no dump.
    ASSERT_FALSE(r.dumps.empty());
    // The last dump is read by its place from the end, as the test doesn't fix how many there are.
    EXPECT_EQ(r.dumps.back().row_text(1, 0, 40), " La mémoire disponible est insuffisante ");
}

}  // namespace
