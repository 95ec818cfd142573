// taperbench driven headless: the framed menu, each method's prompts and result screen, the
// choice loop, and the run-time error and Ctrl-Break stops.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/harness.h"

namespace taperbench_test {
namespace {

using test_support::RunResult;
using test_support::ScreenDump;

constexpr uint8_t BLUE_WORK = 0x1E, BROWN_WORK = 0x6E, TITLE = 0x4F, GREEN_FRAME = 0x2F;
constexpr uint8_t CONTACT = 0x0F, START_COLOURS = 0x07;

RunResult run(const std::string& script, const std::vector<std::string>& options = {}) {
    return test_support::run_headless("taperbench", options, script);
}

// A line typed and entered.
std::string typed(const std::string& text) {
    return (text.empty() ? "" : "type " + text + "\n") + "key Enter\n";
}

// Screen row and column (from 0) of a work-window place (from 1).
int screen_row(int window_row) {
    return window_row + 4;
}
int screen_column(int window_column) {
    return window_column + 7;
}

std::string window_text(const ScreenDump& d, int column, int row, int count) {
    return d.row_text(screen_row(row), screen_column(column), count);
}

// Characters of a UTF-8 text.
int length_of(const std::string& text) {
    int n = 0;
    for (unsigned char c : text)
        n += (c & 0xC0) != 0x80;
    return n;
}

void expect_attributes(const ScreenDump& d, int column, int row, int count, uint8_t attribute) {
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(d.attr_at(screen_row(row), screen_column(column) + i), attribute)
            << "window column " << column + i << " row " << row;
    }
}

void expect_window_text(const ScreenDump& d, int column, int row, const std::string& text) {
    EXPECT_EQ(window_text(d, column, row, length_of(text)), text)
        << "window column " << column << " row " << row;
}

// The text at a work-window place, each of its cells in `attribute`.
void expect_text(const ScreenDump& d, int column, int row, const std::string& text,
                 uint8_t attribute) {
    expect_window_text(d, column, row, text);
    expect_attributes(d, column, row, length_of(text), attribute);
}

const char* const MENU_LINES[] = {
    "  CONES INTERIEURS A L AIDE DE 2 BILLES         :   1 ",
    "  CONES EXTERIEURS PRIS EN VES SINUS            :   2 ",
    "  CONES EXTERIEURS A L AIDE DE 2 PIGES          :   3 ",
    "  SORTIE DU PROGRAMME                           :   F ",
};

void expect_menu(const ScreenDump& d) {
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(d.row_text(7 + 3 * i, 12, 54), MENU_LINES[i]);
    EXPECT_EQ(d.row_text(20, 27, 15), " VOTRE CHOIX : ");
    EXPECT_EQ(d.field("cursor"), "20,42");
}

TEST(TaperbenchScreen, MenuInItsFrameAndTheContactLine) {
    const RunResult r = run("dump\n" + typed("f"));
    ASSERT_EQ(r.dumps.size(), 2u) << r.output << r.errors;
    const ScreenDump& d = r.dumps[0];
    EXPECT_EQ(d.field("mode"), "03");
    expect_menu(d);
    EXPECT_EQ(d.row_text(3, 29, 20), " CONTROLE DES CONES ");
    EXPECT_EQ(d.row_text(24, 1, 73),
              "Pour tous renseignements ,anomalies ou modifications ----> Voir R.TAVOLE.");
    for (int row = 0; row < 25; ++row) {
        for (int column = 0; column < 80; ++column) {
            SCOPED_TRACE(testing::Message() << "row " << row << " column " << column);
            uint8_t expected = START_COLOURS;
            if (row >= 2 && row <= 4 && column >= 20 && column <= 59) {
                expected = TITLE;
            } else if (row >= 5 && row <= 21 && column >= 8 && column <= 71) {
                expected = BLUE_WORK;
            } else if (row >= 1 && row <= 22 && column >= 6 && column <= 73) {
                expected = GREEN_FRAME;
            } else if (row == 24 && column >= 1 && column <= 73) {
                expected = CONTACT;
            }
            ASSERT_EQ(d.attr_at(row, column), expected);
        }
    }
    EXPECT_EQ(d.row_text(0), std::string(80, ' '));
    EXPECT_EQ(d.row_text(23), std::string(80, ' '));
    // "f" ends: the whole screen blank in white on black, the cursor at the top-left.
    const ScreenDump& end = r.dumps[1];
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.end_line, "--- end: exit 0");
    EXPECT_EQ(end.field("cursor"), "0,0");
    for (int row = 0; row < 25; ++row) {
        EXPECT_EQ(end.row_text(row), std::string(80, ' '));
        for (int column = 0; column < 80; ++column)
            ASSERT_EQ(end.attr_at(row, column), 0x0F);
    }
}

TEST(TaperbenchScreen, AGraphicsModeAtStartGivesTextModeThree) {
    const RunResult r = run("dump\n" + typed("F"), {"--start-mode=13"});
    ASSERT_EQ(r.dumps.size(), 2u) << r.output << r.errors;
    EXPECT_EQ(r.dumps[0].field("mode"), "03");
    expect_menu(r.dumps[0]);
    EXPECT_EQ(r.exit_status, 0);
}

// A 40-column text mode stays as it is; the frame's windows do not fit in it and are ignored.
TEST(TaperbenchScreen, AFortyColumnTextModeStays) {
    const RunResult r = run("dump\n" + typed("F"), {"--start-mode=01"});
    ASSERT_EQ(r.dumps.size(), 2u) << r.output << r.errors;
    EXPECT_EQ(r.dumps[0].field("mode"), "01");
    EXPECT_EQ(r.exit_status, 0);
}

TEST(TaperbenchTwoBalls, PromptsAndResultScreen) {
    const RunResult r = run(typed("1") + "dump\n" + typed("20") + typed("10") + typed("30") +
                            "dump\n" + typed("n") + "dump\n" + typed("f"));
    ASSERT_EQ(r.dumps.size(), 4u) << r.output << r.errors;
    const ScreenDump& prompt = r.dumps[0];
    expect_window_text(prompt, 5, 2, " ENTREZ LES DIAMETRES DES BILLES  (en mm)");
    expect_window_text(prompt, 5, 4, "              GRAND DIAMETRE              (en mm) : ");
    EXPECT_EQ(window_text(prompt, 5, 6, 52), std::string(52, ' '));  // not yet written
    EXPECT_EQ(prompt.field("cursor"), "8,64");                       // window column 57

    const ScreenDump& d = r.dumps[1];
    expect_text(d, 5, 4, "              GRAND DIAMETRE              (en mm) : 20", BLUE_WORK);
    expect_text(d, 5, 6, "              PETIT DIAMETRE              (en mm) : 10", BLUE_WORK);
    expect_text(d, 5, 8, " DISTANCE SEPARANT LES SOMMETS DES BILLES (en mm) : 30", BLUE_WORK);
    expect_text(d, 10, 11, "  L ANGLE DE VOTRE CONE EST DE : 23.0739 degrés. ", BROWN_WORK);
    expect_text(d, 10, 12, "                  OU ENCORE DE : 23 °  4 min 26 s.", BROWN_WORK);
    expect_text(d, 12, 14, " LA CONICITE DE VOTRE CONE EST DE : 40.8248 % ", BROWN_WORK);
    expect_text(d, 14, 17, " VOULEZ VOUS UN AUTRE CALCUL (O/N) ? ", BROWN_WORK);
    EXPECT_EQ(d.char_at(screen_row(12), screen_column(46)), 0xF8);  // the CP437 degree sign
    EXPECT_EQ(d.char_at(screen_row(11), screen_column(55)), 0x82);  // é
    expect_attributes(d, 1, 11, 9, BLUE_WORK);  // the rest of a result row stays blue
    expect_attributes(d, 59, 11, 6, BLUE_WORK);
    EXPECT_EQ(d.field("cursor"), "21,58");  // window column 51, behind the question

    // "n" returns to the menu, drawn afresh; the answer's Enter scrolled the window first.
    expect_menu(r.dumps[2]);
    expect_attributes(r.dumps[2], 1, 17, 64, BLUE_WORK);
    EXPECT_EQ(r.exit_status, 0);
}

// The closing answer echoes on brown; its Enter on the window's last row scrolls the window,
// the new row brown. Any answer but n and N repeats the method with a blank window.
TEST(TaperbenchTwoBalls, AnswersOtherThanNRepeatTheMethod) {
    for (const char* answer : {"o", "O", "F", "", "x"}) {
        SCOPED_TRACE(answer);
        const RunResult r = run(typed("1") + typed("25") + typed("15") + typed("40") + "type " +
                                std::string(answer) + "\ndump\nkey Enter\ndump\n");
        ASSERT_EQ(r.dumps.size(), 3u) << r.output << r.errors;
        const ScreenDump& before = r.dumps[0];
        expect_window_text(before, 10, 11, "  L ANGLE DE VOTRE CONE EST DE : 16.4264 degrés. ");
        expect_window_text(before, 10, 12, "                  OU ENCORE DE : 16 ° 25 min 35 s.");
        expect_window_text(before, 12, 14, " LA CONICITE DE VOTRE CONE EST DE : 28.8675 % ");
        if (*answer) {
            EXPECT_EQ(window_text(before, 51, 17, 1), answer);
            expect_attributes(before, 51, 17, 1, BROWN_WORK);
        }
        const ScreenDump& again = r.dumps[1];
        expect_window_text(again, 5, 2, " ENTREZ LES DIAMETRES DES BILLES  (en mm)");
        EXPECT_EQ(window_text(again, 10, 10, 49), std::string(49, ' '));
        expect_attributes(again, 1, 17, 64, BLUE_WORK);
        EXPECT_EQ(again.field("cursor"), "8,64");
        EXPECT_EQ(r.end_line, "--- end: input exhausted");
    }
}

TEST(TaperbenchSineBar, PromptsAndResultScreen) {
    const RunResult r =
        run(typed("2") + typed("50") + typed("90") + "dump\n" + typed("N") + typed("f"));
    ASSERT_EQ(r.dumps.size(), 2u) << r.output << r.errors;
    const ScreenDump& d = r.dumps[0];
    expect_window_text(d, 13, 2, " CONTROLE DES CONES PRIS EN VE SINUS  ");
    expect_text(d, 5, 5, " ENTREZ LA VALEUR DE L EMPILAGE (en mm)    : 50", BLUE_WORK);
    expect_text(d, 5, 7, " ENTREZ L ANGLE DU VE SINUS (en degrés)    : 90", BLUE_WORK);
    expect_text(d, 7, 10, " L INCLINAISON DU VE SINUS EST DE  : 30.0000 degrés.", BROWN_WORK);
    expect_text(d, 9, 12, " L ANGLE DE VOTRE CONE EST DE : 24.7356 degrés. ", BROWN_WORK);
    expect_text(d, 9, 13, "                 OU ENCORE DE : 24 ° 44 mn  8 s.", BROWN_WORK);
    expect_text(d, 17, 15, " LA CONICITE EST DE : 43.855 % ", BROWN_WORK);
    expect_attributes(d, 59, 10, 6, BLUE_WORK);
    EXPECT_EQ(d.field("cursor"), "21,58");
    EXPECT_EQ(r.exit_status, 0);
}

TEST(TaperbenchTwoPins, PromptsAndResultScreen) {
    const RunResult r = run(typed("3") + "dump\n" + typed("50") + typed("30") + typed("25") +
                            "dump\n" + typed("n") + typed("f"));
    ASSERT_EQ(r.dumps.size(), 3u) << r.output << r.errors;
    // The title's 56th character, a blank, falls on column 1 of the next row.
    expect_window_text(r.dumps[0], 10, 2,
                       " CONTROLE DES CONES EXTERIEURS (Piges de même diamètre)");
    EXPECT_EQ(r.dumps[0].field("cursor"), "9,67");  // window column 60
    const ScreenDump& d = r.dumps[1];
    expect_text(d, 5, 5, " ENTREZ LA VALEUR DE L EMPILAGE             (en mm)  : 50", BLUE_WORK);
    expect_text(d, 5, 7, " ENTREZ LA COTE SUR PIGES LA PLUS FORTE     (en mm)  : 30", BLUE_WORK);
    expect_text(d, 5, 9, " ENTREZ LA COTE SUR PIGES LA PLUS FAIBLE    (en mm)  : 25", BLUE_WORK);
    expect_text(d, 10, 12, " LA CONICITE DE VOTRE CONE EST DE : 10.000 %", BROWN_WORK);
    expect_text(d, 10, 14, "     L ANGLE DE VOTRE CONE EST DE : 5.7248 degrés.", BROWN_WORK);
    expect_text(d, 10, 15, "                     OU ENCORE DE :  5 ° 43 mn 29 s", BROWN_WORK);
    expect_attributes(d, 54, 12, 1, BLUE_WORK);  // no trailing blank behind " %"
    expect_attributes(d, 60, 14, 1, BLUE_WORK);  // nor behind " degrés."
    expect_attributes(d, 1, 13, 64, BLUE_WORK);  // rows 13 and 16 stay empty
    expect_attributes(d, 1, 16, 64, BLUE_WORK);
    EXPECT_EQ(r.exit_status, 0);
}

// A long number goes on in the next window row; the next prompt keeps its own place.
TEST(TaperbenchTwoPins, LongNumbersContinueOnTheNextRow) {
    const RunResult r = run(typed("3") + typed("50.000000") + "dump\n");
    ASSERT_EQ(r.dumps.size(), 2u) << r.output << r.errors;
    const ScreenDump& d = r.dumps[0];
    expect_window_text(d, 60, 5, "50.00");
    expect_window_text(d, 1, 6, "0000");
    expect_window_text(d, 5, 7, " ENTREZ LA COTE SUR PIGES LA PLUS FORTE     (en mm)  : ");
}

TEST(TaperbenchMenu, ChoiceLoop) {
    // " 1", an empty line and "o" do nothing: each next answer is read on the next row, and
    // an Enter on the window's last row scrolls the menu up by one row. "N" draws it afresh;
    // "1abc" runs method 1.
    const RunResult r = run(typed(" 1") + "dump\n" + typed("") + "dump\n" + typed("o") + "dump\n" +
                            typed("N") + "dump\n" + typed("1abc") + "dump\n");
    ASSERT_EQ(r.dumps.size(), 6u) << r.output << r.errors;
    expect_window_text(r.dumps[0], 35, 16, " 1");
    EXPECT_EQ(r.dumps[0].field("cursor"), "21,8");
    const ScreenDump& once = r.dumps[1];
    EXPECT_EQ(once.row_text(6, 12, 54), MENU_LINES[0]);
    EXPECT_EQ(once.row_text(19, 27, 17), " VOTRE CHOIX :  1");
    EXPECT_EQ(once.field("cursor"), "21,8");
    const ScreenDump& twice = r.dumps[2];
    EXPECT_EQ(twice.row_text(5, 12, 54), MENU_LINES[0]);
    EXPECT_EQ(twice.attr_at(4, 30), 0x4F);  // the scroll stays inside the work window
    expect_window_text(twice, 1, 16, "o");
    expect_menu(r.dumps[3]);
    expect_window_text(r.dumps[4], 5, 2, " ENTREZ LES DIAMETRES DES BILLES  (en mm)");
}

TEST(TaperbenchStops, ABadNumberStopsWithError106) {
    for (const char* word : {"12,5", ".5", "12mm", "E3"}) {
        SCOPED_TRACE(word);
        const RunResult r = run(typed("2") + typed(word) + typed("90"));
        EXPECT_EQ(r.exit_status, 106) << r.output << r.errors;
        EXPECT_EQ(r.end_line, "--- end: exit 106");
        const ScreenDump& d = r.last();
        EXPECT_EQ(d.row_text(10, 8, 31), "Runtime error 106 at 0000:0A6F.");
        EXPECT_EQ(d.attr_at(10, 8), BLUE_WORK);  // the colours of the cells it covers
        EXPECT_EQ(window_text(d, 5, 7, 45), std::string(45, ' '));  // the next prompt: never
        EXPECT_EQ(d.row_text(3, 29, 20), " CONTROLE DES CONES ");   // the frame stays
        EXPECT_EQ(d.field("cursor"), "11,0");                       // DOS's line end
        EXPECT_NE(r.errors.find("Runtime error 106 at 0000:0A6F."), std::string::npos);
    }
}

TEST(TaperbenchStops, ImpossibleMeasurementsStopBeforeAnyResult) {
    const struct {
        const char* script;
        int error;
    } cases[] = {
        {"1\n20\n10\n5\n", 200},  // centre distance 0
        {"1\n30\n10\n5\n", 207},  // half-angle sine -2
        {"2\n150\n90\n", 207},   {"2\n100\n90\n", 200}, {"3\n0\n20\n20\n", 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        std::string script;
        std::string line;
        for (char ch : std::string(c.script)) {
            if (ch != '\n') {
                line.push_back(ch);
                continue;
            }
            script += typed(line);
            line.clear();
        }
        const RunResult r = run(script);
        EXPECT_EQ(r.exit_status, c.error) << r.output << r.errors;
        const ScreenDump& d = r.last();
        EXPECT_NE(r.output.find("Runtime error " + std::to_string(c.error) + " at 0000:0E3B."),
                  std::string::npos);
        for (int row = 10; row <= 17; ++row) {
            if (row == screen_row(0)) continue;
            for (int column = 1; column <= 64; ++column)
                ASSERT_NE(d.attr_at(screen_row(row), screen_column(column)), BROWN_WORK);
        }
    }
}

// The inclination line comes before the cone angle is computed: its division by zero leaves it.
TEST(TaperbenchStops, SineBarDenominatorZeroAfterTheInclinationLine) {
    const RunResult r = run(typed("2") + typed("0") + typed("-180"));
    EXPECT_EQ(r.exit_status, 200) << r.output << r.errors;
    const ScreenDump& d = r.last();
    expect_window_text(d, 7, 10, " L INCLINAISON DU VE SINUS EST DE  : 0.0000 degrés.");
    // From the cursor behind " degrés.", on to the next screen row at the screen's edge.
    EXPECT_EQ(d.row_text(14, 65, 15), "Runtime error 2");
    EXPECT_EQ(d.row_text(15, 0, 16), "00 at 0000:0E3B.");
    EXPECT_EQ(window_text(d, 9, 12, 32), std::string(32, ' '));
}

TEST(TaperbenchStops, CtrlBreakEndsWith255) {
    const RunResult at_menu = run("break\n");
    EXPECT_EQ(at_menu.exit_status, 255) << at_menu.output << at_menu.errors;
    EXPECT_EQ(at_menu.last().row_text(20, 42, 2), "^C");
    EXPECT_EQ(at_menu.last().attr_at(20, 42), BLUE_WORK);
    EXPECT_EQ(at_menu.last().field("cursor"), "21,8");

    const RunResult typing = run(typed("1") + "type 12\nbreak\n");
    EXPECT_EQ(typing.exit_status, 255);
    EXPECT_EQ(typing.end_line, "--- end: exit 255");
    expect_window_text(typing.last(), 57, 4, "12^C");
    EXPECT_EQ(typing.output.find("Runtime error"), std::string::npos);
}

}  // namespace
}  // namespace taperbench_test
