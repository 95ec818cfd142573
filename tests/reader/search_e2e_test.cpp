// F3 and F4: the input box and its line editor, the folding of case and accents, which hits
// count and where they blink, the history of a hit on another page, the wrap of F4 and the
// message boxes.
#include <gtest/gtest.h>

#include "tests/reader/reader_fixture.h"

namespace reader_test {
namespace {

using tools::ButtonSource;

constexpr uint8_t BOX = 0x0E, PROMPT = 0x06, INPUT = 0x0F;
constexpr uint8_t HIGHLIGHT = 0x70;

// Page 1 and 2 have ButtonTables, page 3 has none.
tools::HypertextSource search_source() {
    std::vector<std::string> one(22);
    one[0] = "ECOLE du soir";
    one[2] = "ab\rcdTABOU";
    one[3] = "\tKIWI";
    one[4] = std::string(78, '.') + "HELLO";
    one[5] = std::string(85, '.') + "ZORGLUB";
    one[6] = "AAA";
    one[7] = "une Ecole";
    one[8] = "QX";
    one[9] = "WQ";
    one[11] = "ZORGLUB visible";
    one[19] = "  Bouton un";
    one[21] = "  Bouton deux";
    tools::PageSource p1 = text_page("Recherche", one);
    p1.table = tools::ButtonTableSource{};
    p1.table->buttons = {ButtonSource{20, 2, 1, 11, tools::ACTION_GOTO_PAGE, 2},
                         ButtonSource{22, 2, 1, 11, tools::ACTION_GOTO_PAGE, 2}};
    tools::PageSource p2 = text_page("Deuxieme", {"",
                                                  "          \x82"
                                                  "cole",
                                                  "MOTS",
                                                  "",
                                                  "les MOTS encore",
                                                  "",
                                                  "",
                                                  "",
                                                  "",
                                                  "",
                                                  "",
                                                  "",
                                                  "",
                                                  "",
                                                  "",
                                                  "",
                                                  "",
                                                  "",
                                                  "",
                                                  "  Retour"});
    p2.table = tools::ButtonTableSource{};
    p2.table->buttons = {ButtonSource{20, 2, 1, 8, tools::ACTION_GOTO_PAGE, 1}};
    tools::HypertextSource source;
    source.pages = {p1, p2, text_page("Sans table", {"CACHE"})};
    return source;
}

struct Hit {
    const char* title;
    int row, column, count;
};

void expect_hit(const test_support::ScreenDump& d, const Hit& h) {
    EXPECT_EQ(title_of(d), h.title);
    std::vector<std::pair<int, int>> blinking, expected;
    for (int r = 0; r < 25; ++r) {
        for (int c = 0; c < 80; ++c) {
            if (d.attr_at(r, c) & 0x80) blinking.emplace_back(r, c);
        }
    }
    for (int k = 0; k < h.count; ++k)
        expected.emplace_back(h.row, h.column + k);
    EXPECT_EQ(blinking, expected) << h.title << " " << h.row << "," << h.column;
}

std::string search_for(const std::string& expression) {
    return "key F3\ntype " + expression + "\nkey Enter\n";
}

void expect_row(const test_support::ScreenDump& d, int row, const std::string& text,
                uint8_t inside) {
    EXPECT_EQ(d.row_text(row, 18, 42), text) << "row " << row;
    EXPECT_EQ(d.attr_at(row, 18), BOX) << "row " << row;
    EXPECT_EQ(d.attr_at(row, 59), BOX) << "row " << row;
    for (int c = 19; c <= 58; ++c)
        EXPECT_EQ(d.attr_at(row, c), inside) << "row " << row << " column " << c;
}

std::string line_of(const char* piece, int n) {
    std::string s;
    for (int i = 0; i < n; ++i)
        s += piece;
    return s;
}

// The message box: the expression on row 21 from column 20, the message on row 22, the label.
void expect_message_box(const test_support::ScreenDump& d, const std::string& expression,
                        const std::string& message) {
    expect_row(d, 20, "┌" + line_of("─", 40) + "┐", BOX);
    std::string field = " " + expression;
    field.resize(40, ' ');
    expect_row(d, 21, "│" + field + "│", INPUT);
    expect_row(d, 22, "│" + message + "│", PROMPT);
    expect_row(d, 23, "└" + line_of("─", 24) + "< Pressez Esc >─┘", BOX);
}

const std::string NOT_FOUND = " Expression non trouvée                 ";
const std::string NO_EXPRESSION = " Il n'y a aucune expression à chercher  ";

// F3 and then F4 until the hits come round again: the folding, the column rules, the wrap.
TEST(Search, HitsBlinkWhereThePageShowsThemAndF4GoesOnThenWraps) {
    Fixture f = make_fixture("search_hits", search_source());
    struct Case {
        const char* expression;
        std::vector<Hit> hits;  // F3, then one F4 for each further hit
    };
    const Case cases[] = {
        {"école",
         {{"Recherche", 1, 0, 5},
          {"Recherche", 8, 4, 5},
          {"Deuxieme", 2, 10, 5},
          {"Recherche", 1, 0, 5}}},
        {"ECOLE", {{"Recherche", 1, 0, 5}, {"Recherche", 8, 4, 5}, {"Deuxieme", 2, 10, 5}}},
        {"tabou", {{"Recherche", 3, 4, 5}}},                         // a CR takes no cell
        {"kiwi", {{"Recherche", 4, 8, 4}, {"Recherche", 4, 8, 4}}},  // after a TAB; the only one
        {"hello", {{"Recherche", 5, 78, 2}}},                        // columns 78 and 79 only
        {"AA", {{"Recherche", 7, 0, 2}, {"Recherche", 7, 0, 2}}},    // not again at 1 and 2
        {"mots", {{"Deuxieme", 3, 0, 4}, {"Deuxieme", 5, 4, 4}, {"Deuxieme", 3, 0, 4}}},
        {"deuxieme", {{"Deuxieme", 0, 0, 8}}},  // a title line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        std::string script = search_for(c.expression) + "dump\n";
        for (std::size_t i = 1; i < c.hits.size(); ++i)
            script += "key F4\ndump\n";
        const auto run = run_reader(f, script + "key q\n");
        ASSERT_EQ(run.dumps.size(), c.hits.size() + 1) << run.output;
        for (std::size_t i = 0; i < c.hits.size(); ++i) {
            SCOPED_TRACE(i);
            expect_hit(run.dumps[i], c.hits[i]);
            EXPECT_EQ(run.dumps[i].field("pointer"), "12,39");
            EXPECT_EQ(run.dumps[i].field("shape"), "000F");
        }
    }
}

// Ç is not folded; ç folds to C, æ to E and Æ to A.
TEST(Search, FoldingOfAccentedLetters) {
    tools::HypertextSource source;
    tools::PageSource page = text_page("Pli", {"\x80", "c", "C", "\x87", "\x91", "\x92", "E", "A"});
    page.table = tools::ButtonTableSource{};
    source.pages.push_back(page);
    Fixture f = make_fixture("search_fold", source);
    struct Case {
        const char* expression;
        std::vector<int> rows;
    };
    const Case cases[] = {{"Ç", {1, 1}}, {"ç", {2, 3, 4, 2}}, {"æ", {5, 7, 5}}, {"Æ", {6, 8, 6}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        std::string script = search_for(c.expression) + "dump\n";
        for (std::size_t i = 1; i < c.rows.size(); ++i)
            script += "key F4\ndump\n";
        const auto run = run_reader(f, script + "key q\n");
        ASSERT_EQ(run.dumps.size(), c.rows.size() + 1) << run.output;
        for (std::size_t i = 0; i < c.rows.size(); ++i)
            expect_hit(run.dumps[i], Hit{"Pli", c.rows[i], 0, 1});
    }
}

TEST(Search, HitsThatDoNotCountGiveTheMessageBox) {
    Fixture f = make_fixture("search_miss", search_source());
    const char* cases[] = {
        "CACHE",               // only on a page without a ButtonTable
        "XW",                  // across a line end
        "RECHERCHEECOLE",      // the title line and the next one together
        "ZORGLUB",             // first seen at column 85, though line 12 shows it
        "Sans table inconnu",  // nowhere
    };
    for (const char* expression : cases) {
        SCOPED_TRACE(expression);
        const auto run = run_reader(f, "dump\n" + search_for(expression) +
                                           "dump\nkey Enter\ndump\nkey Esc\n" + "dump\nkey q\n");
        ASSERT_EQ(run.dumps.size(), 5u) << run.output;
        expect_message_box(run.dumps[1], expression, NOT_FOUND);
        EXPECT_EQ(run.dumps[1].field("pointer"), "hidden");
        EXPECT_EQ(run.dumps[2].hex, run.dumps[1].hex);  // only Esc closes it
        EXPECT_EQ(run.dumps[3].hex, run.dumps[0].hex);
        EXPECT_EQ(run.dumps[3].field("pointer"), "12,39");
    }
}

// After F3 rejects the hit at column 85, F4 goes on behind it to the visible one; the next F4
// wraps, meets column 85 again and gives up.
TEST(Search, F4AfterAHiddenHitGoesOnThenWrapsOnce) {
    Fixture f = make_fixture("search_hidden", search_source());
    const auto run =
        run_reader(f, search_for("ZORGLUB") + "dump\nkey Esc\nkey F4\ndump\nkey F4\ndump\nkey q\n");
    ASSERT_EQ(run.dumps.size(), 4u) << run.output;
    expect_message_box(run.dumps[0], "ZORGLUB", NOT_FOUND);
    expect_hit(run.dumps[1], Hit{"Recherche", 12, 0, 7});
    expect_message_box(run.dumps[2], "ZORGLUB", NOT_FOUND);
}

TEST(Search, HitOnAnotherPageAddsAHistoryEntryButNotOnTheCurrentPage) {
    Fixture f = make_fixture("search_history", search_source());
    const auto run = run_reader(f, "key Down\n" + search_for("ECOLE") + "dump\nkey Esc\ndump\n" +
                                       search_for("mots") + "dump\nkey Esc\ndump\nkey q\n");
    ASSERT_EQ(run.dumps.size(), 5u) << run.output;
    expect_hit(run.dumps[0], Hit{"Recherche", 1, 0, 5});
    EXPECT_EQ(run.dumps[0].attr_at(22, 2), HIGHLIGHT);  // button 2 stays current
    EXPECT_EQ(beeps_of(run.dumps[1]), 1);               // Esc: the history is empty
    expect_hit(run.dumps[2], Hit{"Deuxieme", 3, 0, 4});
    EXPECT_EQ(run.dumps[2].attr_at(20, 2), HIGHLIGHT);  // button 1 current
    EXPECT_EQ(title_of(run.dumps[3]), "Recherche");
    EXPECT_EQ(run.dumps[3].attr_at(22, 2), HIGHLIGHT);
    EXPECT_EQ(beeps_of(run.dumps[3]), 1);
}

TEST(Search, F4WithoutAnExpression) {
    Fixture f = make_fixture("search_none", search_source());
    // At start, and after an F3 closed with an empty Enter.
    const auto run = run_reader(f, "dump\nkey F4\ndump\nkey Esc\ndump\n" + search_for("kiwi") +
                                       "key F3\nkey Enter\nkey F4\ndump\nkey Esc\nkey q\n");
    ASSERT_EQ(run.dumps.size(), 5u) << run.output;
    expect_message_box(run.dumps[1], "", NO_EXPRESSION);
    EXPECT_EQ(run.dumps[2].hex, run.dumps[0].hex);
    expect_message_box(run.dumps[3], "", NO_EXPRESSION);
}

// F3 closed with Esc keeps the stored expression and its position; so does the right button.
TEST(Search, EscInTheInputKeepsTheEarlierSearch) {
    Fixture f = make_fixture("search_esc", search_source());
    const auto run = run_reader(f, search_for("école") + "key F3\ntype XYZ\nkey Esc\ndump\n" +
                                       "key F3\ntype Q\nmouse 0 0 2\nmouse 0 0 0\ndump\n" +
                                       "key F4\ndump\nkey q\n");
    ASSERT_EQ(run.dumps.size(), 4u) << run.output;
    expect_hit(run.dumps[0], Hit{"Recherche", 0, 0, 0});  // redrawn: nothing blinks
    expect_hit(run.dumps[1], Hit{"Recherche", 0, 0, 0});
    expect_hit(run.dumps[2], Hit{"Recherche", 8, 4, 5});
}

// The left button ends the input as Enter; the pointer, hidden meanwhile, comes back where it
// was before F3.
TEST(Search, LeftButtonEndsTheInputAndThePointerComesBack) {
    Fixture f = make_fixture("search_click", search_source());
    const auto run = run_reader(f, "key F3\ndump\ntype KIWI\nmouse 0 0 1\ndump\nkey q\n");
    ASSERT_EQ(run.dumps.size(), 3u) << run.output;
    const auto& box = run.dumps[0];
    expect_row(box, 20, "┌" + line_of("─", 40) + "┐", BOX);
    expect_row(box, 21, "│ Chercher :" + std::string(29, ' ') + "│", PROMPT);
    expect_row(box, 22, "│" + std::string(40, ' ') + "│", INPUT);
    expect_row(box, 23, "└" + line_of("─", 40) + "┘", BOX);
    EXPECT_EQ(box.field("cursor"), "22,20");
    EXPECT_EQ(box.field("shape"), "0607");
    EXPECT_EQ(box.field("pointer"), "hidden");
    expect_hit(run.dumps[1], Hit{"Recherche", 4, 8, 4});
    EXPECT_EQ(run.dumps[1].field("pointer"), "12,39");
}

TEST(Search, LineEditor) {
    Fixture f = make_fixture("search_edit", search_source());
    struct Case {
        const char* name;
        std::string keys;  // after F3
        std::string field;
        int cursor_column;
        int beeps;
        std::string before = "";
    };
    const std::string full(38, 'M');
    const Case cases[] = {
        {"typing in the middle overwrites", "type ABCD\nkey Home\nkey Right\ntype X\n", "AXCD", 22,
         0},
        {"the 39th character beeps", "type " + full + "\ntype Z\n", full, 58, 1},
        {"Backspace and Del close the gap",
         "type ABCDE\nkey Left\nkey Left\nkey Backspace\nkey Del\nkey End\ntype F\n", "ABEF", 24,
         0},
        {"keys that do nothing",
         "key Backspace\nkey Left\nkey Del\ntype AB\nkey Right\nkey Tab\nkey F2\nkey Ctrl+Right\n",
         "AB", 22, 0},
        {"Ctrl+Right recalls the stored expression", "type ABCDEFGHIJ\nkey Ctrl+Right\n", "MOTS",
         24, 0, search_for("MOTS")},
        {"and then it is edited as typed", "type ABCDEFGHIJ\nkey Ctrl+Right\nkey Left\ntype Z\n",
         "MOTZ", 24, 0, search_for("MOTS")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto run = run_reader(f, c.before + "key F3\n" + c.keys + "dump\nkey Esc\nkey q\n");
        ASSERT_EQ(run.dumps.size(), 2u) << run.output;
        const auto& d = run.dumps[0];
        std::string field = c.field;
        field.resize(38, ' ');
        EXPECT_EQ(d.row_text(22, 20, 38), field);
        EXPECT_EQ(d.char_at(22, 19), ' ');
        for (int col = 19; col <= 58; ++col)
            EXPECT_EQ(d.attr_at(22, col), INPUT) << col;
        EXPECT_EQ(d.field("cursor"), "22," + std::to_string(c.cursor_column));
        EXPECT_EQ(beeps_of(d), c.beeps);
    }
}

// The scan stops at a line that begins in the last 16 bytes before the table area, even the
// last page's line 24, in a file with little filler after its last page; 20 bytes before, the
// line is searched.
TEST(Search, LinesInTheLastSixteenBytesAreNotSearched) {
    tools::WriterOptions lf_only;
    lf_only.line_end = tools::LineEnd::LF;
    lf_only.filler_line_ends = 4;
    struct Case {
        std::size_t padding;  // first line; sets where the page text ends in its paragraph
        uint32_t distance;    // from the start of line 24 to the table area
        bool found;
    };
    for (const Case c : {Case{15, 8, false}, Case{3, 20, true}}) {
        SCOPED_TRACE(c.distance);
        std::vector<std::string> lines(24);
        lines[0] = std::string(c.padding, '.');
        lines[23] = "ZZZ";
        tools::HypertextSource source;
        source.pages.push_back(text_page("T", lines));
        source.pages[0].table = tools::ButtonTableSource{};
        Fixture f = make_fixture("search_end", source, lf_only);
        ASSERT_EQ(f.layout.table_area_offset - (f.layout.page_text_end - 4), c.distance);
        const auto run = run_reader(f, search_for("ZZZ") + "dump\nkey Esc\nkey q\n");
        ASSERT_EQ(run.dumps.size(), 2u) << run.output;
        if (c.found) {
            expect_hit(run.dumps[0], Hit{"T", 24, 0, 3});
        } else {
            expect_message_box(run.dumps[0], "ZZZ", NOT_FOUND);
        }
    }
}

// mkhyper writes enough filler: a short last line of the last page, which would begin 8 bytes
// before the table area after four line ends, is found.
TEST(Search, TheLastLineOfACourseFromMkhyperIsFound) {
    tools::WriterOptions lf_only;
    lf_only.line_end = tools::LineEnd::LF;
    std::vector<std::string> lines(24);
    lines[0] = std::string(15, '.');
    lines[23] = "ZZZ";
    tools::HypertextSource source;
    source.pages.push_back(text_page("T", lines));
    source.pages[0].table = tools::ButtonTableSource{};
    Fixture f = make_fixture("search_last_line", source, lf_only);
    const auto run = run_reader(f, search_for("zzz") + "dump\nkey q\n");
    ASSERT_EQ(run.dumps.size(), 2u) << run.output;
    expect_hit(run.dumps[0], Hit{"T", 24, 0, 3});
}

// What was typed is what is searched: Enter after an overwrite searches the edited text.
TEST(Search, EditedExpressionIsSearched) {
    Fixture f = make_fixture("search_edited", search_source());
    const auto run =
        run_reader(f, "key F3\ntype KXWI\nkey Home\nkey Right\ntype I\nkey Enter\ndump\nkey q\n");
    ASSERT_EQ(run.dumps.size(), 2u) << run.output;
    expect_hit(run.dumps[0], Hit{"Recherche", 4, 8, 4});
}

}  // namespace
}  // namespace reader_test
