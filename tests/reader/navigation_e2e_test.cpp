// The student's keys on a page: selection, Enter, Esc through the history, F2, PgUp and PgDn,
// the quit, and the keys that do nothing.
#include <gtest/gtest.h>

#include "tests/reader/reader_fixture.h"

namespace reader_test {
namespace {

using tools::ButtonSource;

// Sends scripted keys to the reader on small generated hypertexts and reads the title, the
// highlighted button and the beep count from the dumps. page_with_buttons places the buttons and
// current_button_of looks at the same cells, so a change of layout has to be made in both. A run
// adds one dump at its exit, so the expected number is one more than the script asks for. Beeps
// are counted from the start of the run, and equal hex fields mean that the screen did not change.
constexpr uint8_t HIGHLIGHT = 0x70;  // of the default body attribute 07h
// The default body attribute with its intensity bit flipped, as buttons without the highlight are
// drawn; the highlight swaps the two colours instead.
constexpr uint8_t NORMAL = 0x0F;

// A page with `n` buttons, button k on row 2k, all leading to `target`.
tools::PageSource page_with_buttons(const std::string& title, int n, uint16_t target,
                                    uint16_t action = tools::ACTION_GOTO_PAGE) {
    // The title takes row 0, so body line i appears on row i + 1 and the text of button k belongs
    // at index 2k - 1. With 25 rows, n can be 12 at most.
    std::vector<std::string> body;
    tools::ButtonTableSource table;
    for (int k = 1; k <= n; ++k) {
        body.resize(2 * k);
        // The two leading blanks put the word in column 2, where the button's rectangle starts.
        body[2 * k - 1] = "  Bouton " + std::to_string(k);
        table.buttons.push_back(ButtonSource{static_cast<uint8_t>(2 * k), 2, 1, 8, action, target});
    }
    tools::PageSource page = text_page(title, body);
    page.table = table;
    return page;
}

// The highlighted button of a page made by page_with_buttons, 0 for none.
int current_button_of(const test_support::ScreenDump& dump, int n) {
    // n must be the page's own number of buttons. The other buttons are checked for the normal
    // colour on the way, so a highlight left behind by a move fails the test here.
    int current = 0;
    for (int k = 1; k <= n; ++k) {
        const uint8_t attr = dump.attr_at(2 * k, 2);
        if (attr == HIGHLIGHT) {
            EXPECT_EQ(current, 0) << "two buttons highlighted";
            current = k;
        } else {
            EXPECT_EQ(attr, NORMAL) << "button " << k;
        }
    }
    return current;
}

TEST(Navigation, SelectionKeysMoveAndWrapTheHighlight) {
    tools::HypertextSource source;
    source.pages.push_back(page_with_buttons("Trois boutons", 3, 1));
    Fixture f = make_fixture("select", source);
    const auto run =
        run_reader(f,
                   "dump\nkey Up\ndump\nkey Down\ndump\nkey Right\ndump\nkey Right\ndump\n"
                   "key Left\ndump\nkey Home\ndump\nkey End\ndump\nkey End\ndump\nkey q\n");
    ASSERT_EQ(run.dumps.size(), 10u) << run.output;
    // From button 1, Up wraps to 3 and Down wraps back to 1; Right twice gives 2 and 3, Left gives
    // 2, Home 1, End 3, and a second End stays there.
    const int expected[] = {1, 3, 1, 2, 3, 2, 1, 3, 3};
    // The loop follows the expected values and not the dumps, because the last dump shows the
    // screen cleared at the exit.
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(current_button_of(run.dumps[i], 3), expected[i]);
        EXPECT_EQ(title_of(run.dumps[i]), "Trois boutons");
    }
    EXPECT_EQ(beeps_of(run.dumps.back()), 0);
}

// With a single button each move lands on the button it started from. The second page has no
// button table at all, and there Enter must do nothing either.
TEST(Navigation, SelectionKeysOnOneButtonAndOnNoButtonChangeNothing) {
    tools::HypertextSource source;
    source.pages.push_back(page_with_buttons("Un bouton", 1, 2));
    source.pages.push_back(text_page("Aucun bouton"));
    Fixture f = make_fixture("select_few", source);
    const auto run = run_reader(f,
                                "dump\nkey Up\nkey Down\nkey Home\nkey End\ndump\n"
                                "key Enter\ndump\nkey Up\nkey Down\nkey Home\nkey End\n"
                                "key Enter\ndump\nkey q\n");
    ASSERT_EQ(run.dumps.size(), 5u) << run.output;
    EXPECT_EQ(current_button_of(run.dumps[0], 1), 1);
    EXPECT_EQ(run.dumps[1].hex, run.dumps[0].hex);
    EXPECT_EQ(title_of(run.dumps[2]), "Aucun bouton");
    EXPECT_EQ(run.dumps[3].hex, run.dumps[2].hex);
    EXPECT_EQ(beeps_of(run.dumps[3]), 0);
}

TEST(Navigation, EnterGoesToThePageAndEscComesBackToTheSameButton) {
    tools::HypertextSource source;
    source.pages.push_back(page_with_buttons("Page un", 3, 2));
    source.pages.push_back(page_with_buttons("Page deux", 2, 1));
    Fixture f = make_fixture("enter_esc", source);
    // Two Downs select button 3 before Enter. Esc can only highlight it again if the history entry
    // holds the button as well as the page, while a page reached by Enter starts at button 1.
    const auto run = run_reader(f,
                                "key Down\nkey Down\nkey Enter\ndump\nkey Esc\ndump\n"
                                "key Esc\ndump\nkey q\n");
    ASSERT_EQ(run.dumps.size(), 4u) << run.output;
    EXPECT_EQ(title_of(run.dumps[0]), "Page deux");
    EXPECT_EQ(current_button_of(run.dumps[0], 2), 1);
    EXPECT_EQ(title_of(run.dumps[1]), "Page un");
    EXPECT_EQ(current_button_of(run.dumps[1], 3), 3);
    EXPECT_EQ(beeps_of(run.dumps[1]), 0);
    // Esc with an empty history: the bell, nothing else.
    EXPECT_EQ(run.dumps[2].hex, run.dumps[1].hex);
    EXPECT_EQ(beeps_of(run.dumps[2]), 1);
}

TEST(Navigation, F2GoesToTheSummaryEvenFromItAndAddsAnEntry) {
    tools::HypertextSource source;
    source.pages.push_back(page_with_buttons("Page un", 2, 3));
    source.pages.push_back(page_with_buttons("Sommaire", 2, 3));
    source.pages.push_back(page_with_buttons("Page trois", 2, 2));
    source.summary_page = 2;
    Fixture f = make_fixture("summary", source);
    // The second F2 is pressed on button 2 of the summary and shows it anew with button 1. Without
    // an entry for that step, the first Esc would already lead back to page 1.
    const auto run = run_reader(f,
                                "key F2\ndump\n"            // page 1 -> summary
                                "key Down\nkey F2\ndump\n"  // summary -> summary, button 1
                                "key Esc\ndump\n"           // summary, button 2
                                "key Esc\ndump\nkey q\n");  // page 1
    ASSERT_EQ(run.dumps.size(), 5u) << run.output;
    EXPECT_EQ(title_of(run.dumps[0]), "Sommaire");
    EXPECT_EQ(title_of(run.dumps[1]), "Sommaire");
    EXPECT_EQ(current_button_of(run.dumps[1], 2), 1);
    EXPECT_EQ(title_of(run.dumps[2]), "Sommaire");
    EXPECT_EQ(current_button_of(run.dumps[2], 2), 2);
    EXPECT_EQ(title_of(run.dumps[3]), "Page un");
    EXPECT_EQ(beeps_of(run.dumps[3]), 0);
}

TEST(Navigation, PageKeysFollowTheScrollFlags) {
    tools::HypertextSource source;
    const uint8_t both = tools::SCROLL_FLAG_PAGE_UP | tools::SCROLL_FLAG_PAGE_DOWN;
    // Page 1 may go up and page 3 may go down although no page lies there, which separates an
    // allowed key without effect from a forbidden one that beeps.
    const uint8_t flags[] = {both, both, tools::SCROLL_FLAG_PAGE_DOWN};
    for (int k = 1; k <= 3; ++k) {
        tools::PageSource page = page_with_buttons("Page " + std::to_string(k), 2, 1);
        page.table->scroll_flags = flags[k - 1];
        source.pages.push_back(page);
    }
    Fixture f = make_fixture("scroll", source);
    // The first Esc must lead from page 3 to page 2, which also shows that the PgDn without effect
    // on the last page left no history entry.
    const auto run = run_reader(f,
                                "key PgUp\ndump\n"  // 0: page 1, allowed: nothing, no beep
                                "key PgDn\ndump\n"  // 1: page 2
                                "key PgDn\ndump\n"  // 2: page 3
                                "key PgDn\ndump\n"  // 3: last page, allowed: nothing
                                "key PgUp\ndump\n"  // 4: not allowed: beep
                                "ahead PgUp\nahead Down\ndump\n"  // 5: beep, Down thrown away
                                "key Esc\ndump\nkey Esc\ndump\nkey q\n");  // 6, 7
    ASSERT_EQ(run.dumps.size(), 9u) << run.output;
    const char* titles[] = {"Page 1", "Page 2", "Page 3", "Page 3",
                            "Page 3", "Page 3", "Page 2", "Page 1"};
    // Only the two PgUp on page 3 beep; the count then stays at 2 through both Escs.
    const int beeps[] = {0, 0, 0, 0, 1, 2, 2, 2};
    for (std::size_t i = 0; i < std::size(titles); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(title_of(run.dumps[i]), titles[i]);
        EXPECT_EQ(beeps_of(run.dumps[i]), beeps[i]);
    }
    // Had the Down typed ahead survived the beep, button 2 would be highlighted.
    EXPECT_EQ(current_button_of(run.dumps[5], 2), 1);
    // The page 3 arrow row: only the down arrow.
    EXPECT_EQ(run.dumps[2].char_at(24, 78), 0x19);
    EXPECT_EQ(run.dumps[2].char_at(0, 78), ' ');
    // 18h and 19h are the up and down arrows of the DOS character set. Page 2 allows both
    // directions, so it shows the upper arrow that page 3 lacks.
    EXPECT_EQ(run.dumps[1].char_at(0, 78), 0x18);
}

TEST(Navigation, ButtonsWithoutAPageActionDoNothing) {
    tools::HypertextSource source;
    tools::PageSource page = text_page("Actions", {"", "  quatre", "", "  zero", "", "  note", "",
                                                   "  programme", "", "  page 0", "", "  page 3"});
    tools::ButtonTableSource table;
    // Actions 4 and 0 lead nowhere. The other four name a target that does not exist: note record
    // 0, record 3 of two, page 0, and page 3 of two.
    table.buttons = {ButtonSource{2, 2, 1, 8, 4, 1},
                     ButtonSource{4, 2, 1, 8, 0, 1},
                     ButtonSource{6, 2, 1, 8, tools::ACTION_SHOW_NOTE, 0},    // no record
                     ButtonSource{8, 2, 1, 8, tools::ACTION_RUN_PROGRAM, 3},  // no such record
                     ButtonSource{10, 2, 1, 8, tools::ACTION_GOTO_PAGE, 0},
                     ButtonSource{12, 2, 1, 8, tools::ACTION_GOTO_PAGE, 3}};
    page.table = table;
    source.pages.push_back(page);
    source.pages.push_back(text_page("Page deux"));
    tools::WindowRecordSource note;
    note.page = 2;
    // The records are real, so that the buttons fail because of their numbers and not because the
    // list is empty.
    source.records.push_back(note);
    tools::ProgramRecordSource program;
    program.name = "ABSENT.EXE";
    source.records.push_back(program);
    Fixture f = make_fixture("no_action", source);
    std::string script;
    // A note button without a record draws nothing, but waits for Esc.
    for (int k = 1; k <= 6; ++k)
        script += k == 3 ? "dump\nkey Enter\ndump\nkey Esc\nkey Down\n"
                         : "dump\nkey Enter\ndump\nkey Down\n";
    script += "key q\n";
    const auto run = run_reader(f, script);
    ASSERT_EQ(run.dumps.size(), 13u) << run.output;  // and the last one at the exit
    // Button k + 1 owns dumps 2k and 2k + 1, taken before and after its Enter. For the note button
    // the second one is taken while the reader still waits for Esc.
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(k + 1);
        EXPECT_EQ(run.dumps[2 * k + 1].hex, run.dumps[2 * k].hex);
        EXPECT_EQ(title_of(run.dumps[2 * k + 1]), "Actions");
        EXPECT_EQ(beeps_of(run.dumps[2 * k + 1]), 0);
    }
}

TEST(Navigation, StartPageWithoutButtonsHasNoCurrentButton) {
    tools::HypertextSource source;
    tools::PageSource first = text_page("Sans bouton");
    // A table that exists but holds no button, unlike a page with no table at all. It is needed
    // here because the flag that allows PgDn is stored in it.
    first.table = tools::ButtonTableSource{};
    first.table->scroll_flags = tools::SCROLL_FLAG_PAGE_DOWN;
    source.pages.push_back(first);
    source.pages.push_back(page_with_buttons("Avec boutons", 2, 1));
    Fixture f = make_fixture("no_button_start", source);
    const auto run = run_reader(f, "dump\nkey Enter\nkey Down\ndump\nkey PgDn\ndump\nkey q\n");
    ASSERT_EQ(run.dumps.size(), 4u) << run.output;
    EXPECT_EQ(run.dumps[1].hex, run.dumps[0].hex);
    EXPECT_EQ(title_of(run.dumps[2]), "Avec boutons");
    // Coming from a page without a current button, the reader must still start at the first one.
    EXPECT_EQ(current_button_of(run.dumps[2], 2), 1);
}

TEST(Navigation, KeysWithoutAnEntryAreIgnoredInSilence) {
    tools::HypertextSource source;
    source.pages.push_back(page_with_buttons("Touches", 2, 1));
    Fixture f = make_fixture("ignored", source);
    const char* keys[] = {"x",     "Tab", "F9",    "F10",       "Shift+F1",
                          "Alt+X", "8",   "Space", "Backspace", "F12"};
    std::string script = "dump\n";
    for (const char* key : keys)
        script += std::string("key ") + key + "\ndump\n";
    // The Down at the end shows that the reader still takes keys, so the unchanged screens before
    // it do not come from a reader that hangs.
    script += "key Down\ndump\nkey q\n";
    const auto run = run_reader(f, script);
    // One dump before the keys, one for each key, one after Down and one at the exit: 13 for ten
    // keys.
    ASSERT_EQ(run.dumps.size(), std::size(keys) + 3u) << run.output;
    for (std::size_t i = 1; i <= std::size(keys); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(run.dumps[i].hex, run.dumps[0].hex);
        EXPECT_EQ(beeps_of(run.dumps[i]), 0);
    }
    EXPECT_EQ(current_button_of(run.dumps[std::size(keys) + 1], 2), 2);
}

// Q, q and a quit button end at once: the start mode set again (the screen cleared), exit 0.
TEST(Navigation, QuitClearsTheScreenInTheStartModeAndExitsWithZero) {
    tools::HypertextSource source;
    tools::PageSource page = page_with_buttons("Quitter", 2, 1);
    // Index 1 is the second button, which is why the script presses Down before Enter.
    page.table->buttons[1].action = tools::ACTION_QUIT;
    source.pages.push_back(page);
    Fixture f = make_fixture("quit", source);
    struct QuitCase {
        const char* script;
        std::vector<std::string> options;
        const char* mode;
    };
    // The monochrome adapter starts in mode 07, so its case shows that the reader returns to the
    // mode it found and not to a fixed 03.
    const QuitCase cases[] = {{"key Q\n", {}, "03"},
                              {"key q\n", {}, "03"},
                              {"key Down\nkey Enter\n", {}, "03"},
                              {"key q\n", {"--adapter=mda"}, "07"}};
    for (const QuitCase& c : cases) {
        SCOPED_TRACE(c.script);
        const auto run = run_reader(f, c.script, c.options);
        EXPECT_EQ(run.exit_status, 0);
        EXPECT_EQ(run.end_line, "--- end: exit 0");
        ASSERT_FALSE(run.dumps.empty()) << run.output;
        const auto& d = run.last();
        EXPECT_EQ(d.field("mode"), c.mode);
        // All 2000 cells must be blank in attribute 07h; the first wrong one ends the test and
        // names its row and column.
        for (int r = 0; r < 25; ++r) {
            for (int col = 0; col < 80; ++col) {
                ASSERT_EQ(d.char_at(r, col), ' ') << r << "," << col;
                ASSERT_EQ(d.attr_at(r, col), 0x07) << r << "," << col;
            }
        }
    }
}

// Capacity c (here 12: page_count 12 and 3 free paragraphs above the history): c + 1 page
// changes, then c Escs bring back the last c pages left, newest first; the next Esc beeps.
TEST(Navigation, FullHistoryDropsTheOldestEntry) {
    // The pages form a ring: page 12 leads to 12 % 12 + 1, which is page 1.
    tools::HypertextSource source = chain_of_pages(
        12, [](int k) { return k % 12 + 1; }, PADDING_FOR_MEMORY_TOP);
    Fixture f = make_fixture("history_full", source);
    // The end of memory lies three paragraphs above the start of the history. At 4 entries to a
    // paragraph, that leaves room for 12.
    const uint16_t top = Fixture::absolute(f.layout.history_segment + 3);
    std::string script;
    // Thirteen Enters are one more than the history holds. They leave pages 1 to 12 and then page
    // 1 again, and end on page 2.
    for (int i = 0; i < 13; ++i)
        script += "key Enter\n";
    script += "dump\n";
    for (int i = 0; i < 12; ++i)
        script += "key Esc\ndump\n";
    script += "key Esc\ndump\nkey q\n";
    const auto run = run_reader(f, script, {memory_top_option(top)});
    // One dump after the Enters, twelve after the Escs that find an entry, one after the Esc that
    // does not, and one at the exit.
    ASSERT_EQ(run.dumps.size(), 15u) << run.output << run.errors;  // and the one at the exit
    // Pages left, oldest first: 1, 2, ..., 12, 1; the history keeps the last 12.
    EXPECT_EQ(title_of(run.dumps[0]), "Page 2");
    // The newest entry is the second visit to page 1; the first visit was dropped, so the row ends
    // at 2.
    const int back[] = {1, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2};
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(title_of(run.dumps[1 + i]), "Page " + std::to_string(back[i]));
        EXPECT_EQ(beeps_of(run.dumps[1 + i]), 0);
    }
    // The thirteenth Esc finds no entry, so page 2 stays and the bell sounds.
    EXPECT_EQ(title_of(run.dumps[13]), "Page 2");
    EXPECT_EQ(beeps_of(run.dumps[13]), 1);
}

// page_count 200 with plenty of memory: 128 paragraphs, 512 entries.
TEST(Navigation, HistoryOfTwoHundredPagesHoldsFiveHundredTwelveEntries) {
    tools::HypertextSource source = chain_of_pages(200, [](int k) { return k % 200 + 1; });
    Fixture f = make_fixture("history_512", source);
    std::string script;
    // The 513 Enters fill the history and push out one entry, the first visit to page 1.
    for (int i = 0; i < 513; ++i)
        script += "key Enter\n";
    for (int i = 0; i < 512; ++i)
        script += "key Esc\n";
    script += "dump\nkey Esc\ndump\nkey q\n";
    const auto run = run_reader(f, script);
    ASSERT_EQ(run.dumps.size(), 3u) << run.output;
    // Pages left: 1, 2, ..., 200, 1, ... (513 of them); the oldest kept is the second, page 2.
    EXPECT_EQ(title_of(run.dumps[0]), "Page 2");
    // No beep yet means that all 512 Escs found an entry. A smaller history would have beeped by
    // now, and a larger one would have led back to page 1.
    EXPECT_EQ(beeps_of(run.dumps[0]), 0);
    EXPECT_EQ(title_of(run.dumps[1]), "Page 2");
    EXPECT_EQ(beeps_of(run.dumps[1]), 1);
}

}  // namespace
}  // namespace reader_test
