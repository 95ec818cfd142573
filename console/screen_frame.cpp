/*
 * Paints nested text windows by making each one current, setting its colours and clearing it, so
 * that the clear fills just that window. The library's current window and colours are shared state
 * that each step inherits from the one before. draw_screen_frame therefore depends on its order:
 * the frame first, then the two smaller windows over it.
 */
#include "console/screen_frame.h"

#include "console/colours.h"
#include "platform/crt/screen_output.h"

namespace console {

namespace {

void make_current(crt::Crt& crt, const FrameWindow& w) {
    crt::set_window(crt, w.left_column, w.top_row, w.right_column, w.bottom_row);
}

}  // namespace

void draw_outer_frame(crt::Crt& crt) {
    make_current(crt, SCREEN_FRAME.outer_frame);
    crt::set_text_background(crt, COLOUR_GREEN);
    crt::clear_window(crt);
}

void draw_title_box(crt::Crt& crt, std::string_view title_text, int title_column) {
    crt::clear_window(crt);
    make_current(crt, SCREEN_FRAME.title_box);
    crt::set_text_background(crt, COLOUR_RED);
    crt::set_text_colour(crt, COLOUR_WHITE);
    crt::clear_window(crt);
    // The row counts from the box's top: row 2 of a box that starts at screen row 3 is screen row
    // 4.
    crt::goto_xy(crt, title_column, TITLE_ROW);
    crt::write_text(crt, title_text);
}

void clear_work_window(crt::Crt& crt) {
    make_current(crt, SCREEN_FRAME.work_window);
    crt::set_text_background(crt, COLOUR_BLUE);
    crt::set_text_colour(crt, COLOUR_YELLOW);
    crt::clear_window(crt);
}

void restore_full_screen(crt::Crt& crt) {
    make_current(crt, FULL_SCREEN);
    crt::set_text_background(crt, COLOUR_BLACK);
    crt::set_text_colour(crt, COLOUR_WHITE);
    crt::clear_window(crt);
}

void draw_screen_frame(crt::Crt& crt, std::string_view title_text, int title_column) {
    draw_outer_frame(crt);
    draw_title_box(crt, title_text, title_column);
    clear_work_window(crt);
}

}  // namespace console
