// The console programs' screen frame, cell by cell, over a screen full of other text.
#include <gtest/gtest.h>

#include "console/colours.h"
#include "console/screen_frame.h"
#include "platform/crt/crt.h"
#include "platform/crt/screen_output.h"
#include "tests/console/crt_fixture.h"

namespace console_test {
namespace {

// Draws the console programs' frame on an emulated screen and compares characters, attributes,
// cursor and window with what is expected. The first test checks all 2000 cells against
// frame_attribute, a model of the three nested rectangles; the others take the outer frame, the
// title box and the final restore one at a time. A test that fills the screen does so before it
// creates the Crt, because the Crt takes its starting colours from the cell under the cursor.
constexpr uint8_t GREEN_BACKGROUND = 0x20, TITLE = 0x4F, WORK = 0x1E, BROWN_WORK = 0x6E;
// Differs from each attribute the frame leaves, 25h in the outer frame included, so an untouched
// cell can't pass for a drawn one.
constexpr uint8_t OTHER = 0x35;

// What the frame leaves in a cell (row and column from 1), or nothing outside it.
std::optional<uint8_t> frame_attribute(int row, int column, uint8_t text_colour) {
    // The title and work rectangles lie inside the outer one, so they must be tested first: row 4,
    // column 30 fits the outer test too but has to give 4Fh.
    if (row >= 3 && row <= 5 && column >= 21 && column <= 60) return TITLE;
    if (row >= 6 && row <= 22 && column >= 9 && column <= 72) return WORK;
    if (row >= 2 && row <= 23 && column >= 7 && column <= 74)
        return static_cast<uint8_t>(GREEN_BACKGROUND | text_colour);
    return std::nullopt;
}

TEST(ScreenFrame, DrawnOverOtherTextCoversOnlyItsRectangle) {
    const struct {
        const char* title;
        // Counted inside the title box, whose column 1 is screen column 21: 10 there is screen
        // column 30, and 9 is 29.
        int column;
        int first_screen_column;
    } programs[] = {{" CONTROLE DES CONES ", 10, 30}, {"Mise \x85 jour des nouveaut\x82s", 9, 29}};
    for (const auto& p : programs) {
        ConsoleMachine m;
        m.fill_screen('#', OTHER);
        crt::Crt crt(m.pc());
        console::draw_screen_frame(crt, p.title, p.column);
        const std::string title = p.title;
        for (int row = 1; row <= 25; ++row) {
            for (int column = 1; column <= 80; ++column) {
                SCOPED_TRACE(testing::Message() << "row " << row << " column " << column);
                // The outer frame keeps the text colour found at start (5 of 35h).
                const auto attribute = frame_attribute(row, column, OTHER & 0x0F);
                // The title stands on the middle one of the box's rows 3 to 5; the rest of the box
                // must be blank.
                const bool in_title = row == 4 && column >= p.first_screen_column &&
                                      column < p.first_screen_column + int(title.size());
                // The loops count from 1 like the frame's coordinates, the fixture's cell
                // functions from 0.
                const uint8_t ch = m.char_at(row - 1, column - 1);
                if (!attribute) {
                    // ASSERT leaves the test at the first wrong cell, where EXPECT could report
                    // thousands.
                    ASSERT_EQ(ch, '#');
                    ASSERT_EQ(m.attr_at(row - 1, column - 1), OTHER);
                } else {
                    ASSERT_EQ(m.attr_at(row - 1, column - 1), *attribute);
                    // The cast matters for the accented letters: 85h in a signed char would be
                    // negative and never equal the byte read back.
                    ASSERT_EQ(ch, in_title ? uint8_t(title[column - p.first_screen_column]) : ' ');
                }
            }
        }
        EXPECT_EQ(crt.text_attribute, WORK);
        EXPECT_EQ(m.cursor(), std::make_pair(5, 8));  // the work window's (1, 1)
        // The window's edges count from 0, so 8 and 21 are column 9 and row 22 of the work
        // rectangle.
        EXPECT_EQ(crt.window.left, 8);
        EXPECT_EQ(crt.window.bottom, 21);
    }
}

TEST(ScreenFrame, OuterFrameKeepsTheTextColour) {
    ConsoleMachine m;
    crt::Crt crt(m.pc());
    // Set after start-up, so 2Eh below shows that the frame changes only the background: green 20h
    // with yellow 0Eh.
    crt::set_text_colour(crt, console::COLOUR_YELLOW);
    console::draw_outer_frame(crt);
    EXPECT_EQ(crt.text_attribute, 0x2E);
    EXPECT_EQ(m.attr_at(1, 6), 0x2E);
    EXPECT_EQ(m.cursor(), std::make_pair(1, 6));
}

// Called on its own, the title box first clears the window that is current, in its colours.
TEST(ScreenFrame, TitleBoxAloneClearsTheCurrentWindowFirst) {
    ConsoleMachine m;
    crt::Crt crt(m.pc());
    console::draw_screen_frame(crt, " CONTROLE DES CONES ", 10);
    crt::write_text(crt, "texte");
    // The work window is still current here, and brown turns its 1Eh into 6Eh, which tells a fresh
    // clearing from the blanks drawn before.
    crt::set_text_background(crt, console::COLOUR_BROWN);
    console::draw_title_box(crt, "TITRE", 1);
    EXPECT_EQ(m.char_at(5, 8), ' ');
    // This cell and the next one are opposite corners of the work window, so the clearing covered
    // all of its width and height.
    EXPECT_EQ(m.attr_at(5, 8), BROWN_WORK);
    EXPECT_EQ(m.attr_at(21, 71), BROWN_WORK);
    EXPECT_EQ(m.row_text(3, 20, 6), "TITRE ");
    EXPECT_EQ(m.attr_at(3, 20), TITLE);
    EXPECT_EQ(m.cursor(), std::make_pair(3, 25));  // just after the title
    // Unlike draw_screen_frame, the box alone leaves its own colours in force.
    EXPECT_EQ(crt.text_attribute, TITLE);
}

TEST(ScreenFrame, RestoreFullScreenLeavesItBlankWhiteOnBlack) {
    ConsoleMachine m;
    m.fill_screen('#', OTHER);
    crt::Crt crt(m.pc());
    console::draw_screen_frame(crt, " CONTROLE DES CONES ", 10);
    // With brown set and the work window current, a restore that kept either would leave cells
    // that fail the checks below.
    crt::set_text_background(crt, console::COLOUR_BROWN);
    console::restore_full_screen(crt);
    for (int row = 0; row < 25; ++row) {
        for (int column = 0; column < 80; ++column) {
            ASSERT_EQ(m.char_at(row, column), ' ');
            ASSERT_EQ(m.attr_at(row, column), 0x0F);
        }
    }
    EXPECT_EQ(m.cursor(), std::make_pair(0, 0));
    EXPECT_EQ(crt.window.right, 79);
    EXPECT_EQ(crt.window.bottom, 24);
}

}  // namespace
}  // namespace console_test
