// The first page as the student sees it: text in the title and body colours, buttons, the
// highlight of the current button, the scroll arrows; the colour keys.
#include <gtest/gtest.h>

#include "tests/reader/reader_fixture.h"

namespace reader_test {
namespace {

using tools::ButtonSource;

constexpr uint8_t TITLE = 0x4E;  // yellow on red: applied 46h (intensity dropped)
constexpr uint8_t BODY = 0x17;   // white on blue

const std::string LONG_LINE =
    "0123456789012345678901234567890123456789012345678901234567890123456789012345678901234567"
    "890123456789";  // 100 characters

// One page that shows every drawing rule: TAB, CR, long lines, control glyphs, buttons of every
// shape (valid and not), both scroll arrows.
tools::HypertextSource display_source() {
    tools::PageSource page = text_page("Titre de la page", {
                                                               "AB\tC",
                                                               LONG_LINE,
                                                               "Suite",
                                                               std::string(72, 'a') + "\tZZZ",
                                                               "A\rB",
                                                               std::string("\x00\x0C\x1A", 3),
                                                               "",
                                                               "  Bouton un",
                                                               "",
                                                               "  Bouton deux",
                                                               "  deuxieme ligne",
                                                           });
    tools::ButtonTableSource table;
    table.title_attribute = TITLE;
    table.body_attribute = BODY;
    table.scroll_flags = tools::SCROLL_FLAG_PAGE_UP | tools::SCROLL_FLAG_PAGE_DOWN;
    table.buttons = {
        ButtonSource{8, 2, 1, 12, tools::ACTION_GOTO_PAGE, 2},    // 1
        ButtonSource{10, 2, 2, 14, tools::ACTION_GOTO_PAGE, 2},   // 2: two rows
        ButtonSource{0, 20, 2, 5, tools::ACTION_GOTO_PAGE, 2},    // 3: title row and row 1
        ButtonSource{12, 75, 1, 10, tools::ACTION_GOTO_PAGE, 2},  // 4: runs on into row 13
        ButtonSource{24, 75, 1, 10, tools::ACTION_GOTO_PAGE, 2},  // 5: stops at the last cell
        ButtonSource{15, 0, 1, 0, tools::ACTION_GOTO_PAGE, 2},    // 6: width 0
        ButtonSource{16, 0, 0, 5, tools::ACTION_GOTO_PAGE, 2},    // 7: height 0
        ButtonSource{17, 0, 26, 5, tools::ACTION_GOTO_PAGE, 2},   // 8: height 26
        ButtonSource{25, 0, 1, 5, tools::ACTION_GOTO_PAGE, 2},    // 9: offset 0FA1h
    };
    page.table = table;
    tools::HypertextSource source;
    source.pages.push_back(page);
    source.pages.push_back(text_page("Page deux"));
    return source;
}

// The page with its text in the applied colours and its valid buttons in normal colours
// (intensity flipped), the arrows in highlight colours; no button highlighted.
ExpectedScreen display_page_unhighlighted() {
    const uint8_t title = 0x46, body = 0x17;
    ExpectedScreen e;
    e.fill_row(0, ' ', title);
    for (int r = 1; r < 25; ++r)
        e.fill_row(r, ' ', body);
    e.text(0, 0, "Titre de la page");
    e.text(1, 0, "AB      C");
    e.text(2, 0, LONG_LINE.substr(0, 80));
    e.text(3, 0, "Suite");
    e.text(4, 0, std::string(72, 'a'));
    e.text(5, 0, "AB");
    e.text(6, 0, std::string("\x00\x0C\x1A", 3));
    e.text(8, 0, "  Bouton un");
    e.text(10, 0, "  Bouton deux");
    e.text(11, 0, "  deuxieme ligne");
    const uint8_t button_title = 0x4E, button_body = 0x1F;
    e.paint(8, 2, 1, 12, button_title, button_body);
    e.paint(10, 2, 2, 14, button_title, button_body);
    e.paint(0, 20, 2, 5, button_title, button_body);
    e.paint(12, 75, 1, 10, button_title, button_body);
    e.paint(24, 75, 1, 10, button_title, button_body);
    e.text(0, 77, "\xB3\x18\xB3");
    e.paint(0, 77, 1, 3, 0x64, 0x64);
    e.text(24, 77, "\xB3\x19\xB3");
    e.paint(24, 77, 1, 3, 0x71, 0x71);
    return e;
}

TEST(PageDisplay, FirstPageShowsTextButtonsHighlightAndArrows) {
    Fixture f = make_fixture("first_page", display_source());
    const auto run = run_reader(f,
                                "dump\nkey Down\ndump\nkey End\ndump\nkey Enter\ndump\n"
                                "key Home\ndump\nkey q\n");
    ASSERT_EQ(run.dumps.size(), 6u) << run.output;
    EXPECT_EQ(run.dumps[0].field("mode"), "03");
    EXPECT_EQ(run.dumps[0].field("shape"), "2000");  // cursor hidden

    ExpectedScreen first = display_page_unhighlighted();
    first.paint(8, 2, 1, 12, 0x71, 0x71);  // button 1 is current
    {
        SCOPED_TRACE("first page");
        expect_screen(run.dumps[0], first);
    }

    ExpectedScreen second = display_page_unhighlighted();
    second.paint(10, 2, 2, 14, 0x64, 0x71);  // Down: button 2, two rows
    {
        SCOPED_TRACE("Down");
        expect_screen(run.dumps[1], second);
    }

    // End selects button 9, which is invalid: nothing highlighted, and Enter does nothing.
    {
        SCOPED_TRACE("End");
        expect_screen(run.dumps[2], display_page_unhighlighted());
    }
    {
        SCOPED_TRACE("Enter on an invalid button");
        expect_screen(run.dumps[3], display_page_unhighlighted());
        EXPECT_EQ(beeps_of(run.dumps[3]), 0);
    }
    {
        SCOPED_TRACE("Home");
        expect_screen(run.dumps[4], first);
    }
    EXPECT_EQ(run.end_line, "--- end: exit 0");
}

TEST(PageDisplay, ButtonAcrossTitleAndBodyTakesBothHighlights) {
    Fixture f = make_fixture("title_button", display_source());
    const auto run = run_reader(f,
                                "key Down\nkey Down\ndump\nkey Down\ndump\nkey Down\ndump\n"
                                "key q\n");
    ASSERT_EQ(run.dumps.size(), 4u) << run.output;
    ExpectedScreen third = display_page_unhighlighted();
    third.paint(0, 20, 2, 5, 0x64, 0x71);
    {
        SCOPED_TRACE("button 3: row 0 and row 1");
        expect_screen(run.dumps[0], third);
    }
    ExpectedScreen fourth = display_page_unhighlighted();
    fourth.paint(12, 75, 1, 10, 0x71, 0x71);
    {
        SCOPED_TRACE("button 4: runs on at column 0 of the next row");
        expect_screen(run.dumps[1], fourth);
    }
    // Button 5 lies under the down arrow: its highlight recolours the arrow's cells and keeps
    // the arrow's characters; nothing wraps past the last cell.
    ExpectedScreen fifth = display_page_unhighlighted();
    fifth.paint(24, 75, 1, 10, 0x71, 0x71);
    {
        SCOPED_TRACE("button 5: at the last cell");
        expect_screen(run.dumps[2], fifth);
    }
}

TEST(PageDisplay, OverlappingButtonsShowTheHighlightOfEitherOne) {
    tools::HypertextSource source;
    tools::PageSource page = text_page("Recouvrement");
    tools::ButtonTableSource table;
    table.body_attribute = 0x17;
    table.buttons = {ButtonSource{5, 10, 3, 10, tools::ACTION_GOTO_PAGE, 1},
                     ButtonSource{6, 15, 3, 10, tools::ACTION_GOTO_PAGE, 1}};
    page.table = table;
    source.pages.push_back(page);
    Fixture f = make_fixture("overlap", source);
    const auto run = run_reader(f, "dump\nkey Down\ndump\nkey q\n");
    ASSERT_EQ(run.dumps.size(), 3u) << run.output;
    // Overlap: rows 6 and 7, columns 15 to 19.
    for (int i = 0; i < 2; ++i) {
        const auto& d = run.dumps[i];
        EXPECT_EQ(d.attr_at(6, 15), 0x71);
        EXPECT_EQ(d.attr_at(7, 19), 0x71);
    }
    EXPECT_EQ(run.dumps[0].attr_at(8, 24), 0x1F);  // button 2 alone, normal
    EXPECT_EQ(run.dumps[0].attr_at(5, 10), 0x71);  // button 1 alone, current
    EXPECT_EQ(run.dumps[1].attr_at(8, 24), 0x71);
    EXPECT_EQ(run.dumps[1].attr_at(5, 10), 0x1F);
}

TEST(PageDisplay, ColourKeysShiftIntensityAndReset) {
    Fixture f = make_fixture("colours", display_source());
    const auto run = run_reader(f,
                                "dump\n"
                                "key F6\ndump\n"                                          // 1
                                "key F6\ndump\n"                                          // 2
                                "key F6\nkey F6\nkey F6\nkey F6\nkey F6\nkey F6\ndump\n"  // 3
                                "key F7\ndump\n"                                          // 4
                                "key F8\ndump\n"                                          // 5
                                "key F6\nkey F5\ndump\n"                                  // 6
                                "key q\n");
    ASSERT_EQ(run.dumps.size(), 8u) << run.output;
    const auto& d = run.dumps;
    // F6: every foreground one colour further; the background stays.
    EXPECT_EQ(d[1].attr_at(0, 0), 0x47);
    EXPECT_EQ(d[1].attr_at(1, 0), 0x10);
    EXPECT_EQ(d[1].attr_at(8, 2), 0x01);   // current button: highlight of 10h
    EXPECT_EQ(d[1].attr_at(10, 2), 0x18);  // other button: intensity flipped
    // Twice: the body's foreground meets its background: white on black, highlight 70h.
    EXPECT_EQ(d[2].attr_at(1, 0), 0x07);
    EXPECT_EQ(d[2].attr_at(8, 2), 0x70);
    // Eight times F6: the colours of the start again.
    EXPECT_EQ(d[3].hex, d[0].hex);
    // F7: every background one colour further.
    EXPECT_EQ(d[4].attr_at(0, 0), 0x56);
    EXPECT_EQ(d[4].attr_at(1, 0), 0x27);
    // F8: intensity on everything the colour functions give.
    EXPECT_EQ(d[5].attr_at(1, 0), 0x2F);
    EXPECT_EQ(d[5].attr_at(10, 2), 0x27);  // normal button: intensity flipped back off
    EXPECT_EQ(d[5].attr_at(8, 2), 0x7A);   // highlight 72h with intensity
    // F5 undoes F6, F7 and F8 at once; the current button stays.
    EXPECT_EQ(d[6].hex, d[0].hex);
}

// The same page on every colour adapter (a CGA through its retrace waits and blanking) and, on
// a monochrome adapter, with the monochrome highlight.
TEST(PageDisplay, SamePageOnEveryAdapter) {
    Fixture f = make_fixture("adapters", display_source());
    const auto vga = run_reader(f, "dump\nkey q\n", {"--adapter=vga"});
    ASSERT_FALSE(vga.dumps.empty()) << vga.output << vga.errors;
    for (const std::string adapter : {"ega", "cga"}) {
        SCOPED_TRACE(adapter);
        const auto run = run_reader(f, "dump\nkey q\n", {"--adapter=" + adapter});
        ASSERT_FALSE(run.dumps.empty()) << run.output << run.errors;
        EXPECT_EQ(run.dumps[0].field("mode"), "03");
        EXPECT_EQ(run.dumps[0].hex, vga.dumps[0].hex);
        EXPECT_EQ(run.exit_status, 0);
    }

    const auto mono = run_reader(f, "dump\nkey q\n", {"--adapter=mda"});
    ASSERT_FALSE(mono.dumps.empty()) << mono.output << mono.errors;
    const auto& d = mono.dumps[0];
    EXPECT_EQ(d.field("mode"), "07");
    EXPECT_EQ(d.row_text(0, 0, 16), "Titre de la page");
    EXPECT_EQ(d.attr_at(1, 0), 0x17);
    EXPECT_EQ(d.attr_at(8, 2), 0x70);   // highlight: reverse video
    EXPECT_EQ(d.attr_at(0, 78), 0x70);  // the up arrow
    EXPECT_EQ(d.attr_at(10, 2), 0x1F);  // normal button
}

TEST(PageDisplay, PageWithoutTableShowsDefaultColoursAndNoButton) {
    tools::HypertextSource source;
    source.pages.push_back(text_page("Sans table", {"ligne"}));
    Fixture f = make_fixture("no_table", source);
    const auto run = run_reader(f, "dump\nkey Down\nkey Enter\ndump\nkey q\n");
    ASSERT_EQ(run.dumps.size(), 3u) << run.output;
    ExpectedScreen e;
    for (int r = 0; r < 25; ++r)
        e.fill_row(r, ' ', 0x07);
    e.text(0, 0, "Sans table");
    e.text(1, 0, "ligne");
    expect_screen(run.dumps[0], e);
    expect_screen(run.dumps[1], e);
    EXPECT_EQ(beeps_of(run.dumps[1]), 0);
}

// Bare LF and CR LF line ends, both MZ header sizes and both relocation forms load and show the
// same page.
TEST(PageDisplay, EveryFileFormShowsTheSamePage) {
    const tools::HypertextSource source = display_source();
    Fixture base = make_fixture("forms_base", source);
    const auto reference = run_reader(base, "dump\nkey q\n");
    ASSERT_FALSE(reference.dumps.empty()) << reference.output;
    const tools::WriterOptions forms[] = {
        {tools::LineEnd::LF, tools::HeaderForm::THREE_PARAGRAPHS,
         tools::RelocationForm::SEGMENT_10H, std::nullopt},
        {tools::LineEnd::CR_LF, tools::HeaderForm::FIVE_PARAGRAPHS,
         tools::RelocationForm::SEGMENT_0, std::nullopt},
    };
    for (const auto& options : forms) {
        Fixture f = make_fixture("forms", source, options);
        const auto run = run_reader(f, "dump\nkey q\n");
        ASSERT_FALSE(run.dumps.empty()) << run.output;
        EXPECT_EQ(run.dumps[0].hex, reference.dumps[0].hex);
    }
}

}  // namespace
}  // namespace reader_test
