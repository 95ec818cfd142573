// The mouse on a page: clicks on buttons (select, then press), the scroll-arrow zones, the right
// and middle buttons, movements with the left button held, and a reader without a driver.
#include <gtest/gtest.h>

#include "tests/reader/reader_fixture.h"

namespace reader_test {
namespace {

using tools::ButtonSource;

constexpr uint8_t HIGHLIGHT = 0x70;  // of the default body attribute 07h
constexpr int PIXELS_PER_CELL = 8;
constexpr int LEFT = 1, RIGHT = 2, MIDDLE = 4;

// Page 1 allows both page changes; its buttons cover the cases of the hit test.
tools::HypertextSource mouse_source() {
    tools::PageSource one = text_page("Page un", {"", "  Bouton un", "", "  Bouton deux"});
    tools::ButtonTableSource table;
    table.scroll_flags = tools::SCROLL_FLAG_PAGE_UP | tools::SCROLL_FLAG_PAGE_DOWN;
    table.buttons = {
        ButtonSource{2, 2, 1, 10, tools::ACTION_GOTO_PAGE, 2},    // 1
        ButtonSource{4, 2, 2, 10, tools::ACTION_GOTO_PAGE, 3},    // 2: rows 4-5, columns 2-11
        ButtonSource{5, 5, 1, 10, tools::ACTION_GOTO_PAGE, 2},    // 3: overlaps 2 on row 5
        ButtonSource{0, 77, 0, 3, tools::ACTION_GOTO_PAGE, 2},    // 4: height 0, over the up zone
        ButtonSource{24, 79, 1, 1, tools::ACTION_GOTO_PAGE, 3},   // 5: over a down-zone cell
        ButtonSource{10, 75, 1, 10, tools::ACTION_GOTO_PAGE, 2},  // 6: runs on into row 11
    };
    one.table = table;
    tools::PageSource two = text_page("Page deux", {"", "  Retour"});
    two.table = tools::ButtonTableSource{};
    two.table->buttons = {ButtonSource{2, 2, 1, 8, tools::ACTION_GOTO_PAGE, 1}};
    tools::PageSource three = two;
    three.text = text_page("Page trois", {"", "  Retour"}).text;
    three.table->scroll_flags = tools::SCROLL_FLAG_PAGE_UP;
    tools::HypertextSource source;
    source.pages = {one, two, three};
    source.summary_page = 3;
    return source;
}

// The highlighted button of page 1 among those with a cell of their own, 0 for none of them.
int current_button_of(const test_support::ScreenDump& d) {
    struct Cell {
        int button, row, column;
    };
    const Cell cells[] = {{1, 2, 2}, {2, 4, 2}, {3, 5, 12}, {6, 10, 75}};
    int current = 0;
    for (const Cell& c : cells) {
        if (d.attr_at(c.row, c.column) == HIGHLIGHT) current = c.button;
    }
    return current;
}

std::string mouse_at(int x, int y, int buttons) {
    return "mouse " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(buttons) +
           "\n";
}

// A press and its release on the cell at row, column.
std::string click(int row, int column, int buttons = LEFT) {
    const int x = column * PIXELS_PER_CELL, y = row * PIXELS_PER_CELL;
    return mouse_at(x, y, buttons) + mouse_at(x, y, 0);
}

TEST(Mouse, ClicksOnButtonsZonesAndTheOtherButtons) {
    Fixture f = make_fixture("mouse_clicks", mouse_source());
    struct Case {
        const char* name;
        std::string script;
        const char* title;
        int current;  // on page 1
        int beeps;
    };
    const std::string twice_at_corner = mouse_at(639, 199, LEFT) + mouse_at(639, 199, 0);
    const Case cases[] = {
        {"the current button is pressed", click(2, 5), "Page deux", 0, 0},
        {"another button is selected", click(4, 3), "Page un", 2, 0},
        {"a second click presses it", click(4, 3) + click(5, 3), "Page trois", 0, 0},
        {"an overlap hits the lower number", click(5, 6), "Page un", 2, 0},
        {"a rectangle runs on past column 79", click(11, 2), "Page un", 6, 0},
        {"an invalid button falls through to the up zone, page 1 stays", click(0, 78), "Page un", 1,
         0},
        {"a button over the down zone wins", twice_at_corner, "Page un", 0, 0},
        {"and its second click presses it", twice_at_corner + twice_at_corner, "Page trois", 0, 0},
        {"the down zone", click(24, 77), "Page deux", 0, 0},
        {"the up zone without its flag beeps", click(24, 77) + click(0, 78), "Page deux", 0, 1},
        {"row 24, column 76 is no zone", click(24, 77) + click(24, 76), "Page deux", 0, 0},
        {"the middle button is F2, the up zone with its flag", click(20, 40, MIDDLE) + click(0, 77),
         "Page deux", 0, 0},
        {"two buttons at once are F2", click(20, 40, LEFT | RIGHT), "Page trois", 0, 0},
        {"the right button goes back", click(2, 5) + click(20, 40, RIGHT), "Page un", 1, 0},
        {"the right button with an empty history beeps", click(20, 40, RIGHT), "Page un", 1, 1},
        {"a click elsewhere does nothing", click(15, 40), "Page un", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto run = run_reader(f, c.script + "dump\nkey q\n");
        ASSERT_EQ(run.dumps.size(), 2u) << run.output;
        const auto& d = run.dumps[0];
        EXPECT_EQ(title_of(d), c.title);
        if (std::string(c.title) == "Page un") {
            EXPECT_EQ(current_button_of(d), c.current);
        }
        EXPECT_EQ(beeps_of(d), c.beeps);
    }
}

// A movement while the left button is held is a new press: the first one over a button
// selects it, the next one presses it.
TEST(Mouse, MovingWithTheLeftButtonHeldSelectsThenPresses) {
    Fixture f = make_fixture("mouse_drag", mouse_source());
    const auto run = run_reader(f, mouse_at(320, 160, LEFT) + "dump\n" +    // row 20: no button
                                       mouse_at(24, 32, LEFT) + "dump\n" +  // row 4, column 3
                                       mouse_at(32, 33, LEFT) + "dump\nkey q\n");
    ASSERT_EQ(run.dumps.size(), 4u) << run.output;
    EXPECT_EQ(current_button_of(run.dumps[0]), 1);
    EXPECT_EQ(title_of(run.dumps[1]), "Page un");
    EXPECT_EQ(current_button_of(run.dumps[1]), 2);
    EXPECT_EQ(run.dumps[1].field("pointer"), "4,3");
    EXPECT_EQ(title_of(run.dumps[2]), "Page trois");
}

// The pointer starts at 319, 99, the cell of row 12, column 39; the hardware cursor stays
// hidden until a window has shown the pointer again.
TEST(Mouse, PointerStartsInTheMiddleOfTheScreen) {
    Fixture f = make_fixture("mouse_start", mouse_source());
    const auto run = run_reader(f, "dump\nmouse 639 199 0\ndump\nkey q\n");
    ASSERT_EQ(run.dumps.size(), 3u) << run.output;
    EXPECT_EQ(run.dumps[0].field("pointer"), "12,39");
    EXPECT_EQ(run.dumps[0].field("shape"), "2000");
    EXPECT_EQ(run.dumps[1].field("pointer"), "24,79");
    EXPECT_EQ(run.dumps[1].hex, run.dumps[0].hex);
}

TEST(Mouse, WithoutADriverOnlyTheKeyboardWorks) {
    Fixture f = make_fixture("no_mouse", mouse_source());
    const auto run = run_reader(
        f, "dump\n" + click(4, 3) + click(20, 40, RIGHT) + "dump\nkey Enter\ndump\nkey q\n",
        {"--no-mouse"});
    ASSERT_EQ(run.dumps.size(), 4u) << run.output;
    EXPECT_EQ(run.dumps[0].field("pointer"), "none");
    EXPECT_EQ(run.dumps[1].hex, run.dumps[0].hex);
    EXPECT_EQ(beeps_of(run.dumps[1]), 0);
    EXPECT_EQ(title_of(run.dumps[2]), "Page deux");
}

}  // namespace
}  // namespace reader_test
