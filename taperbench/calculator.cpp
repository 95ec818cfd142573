/*
 * Draws the contact line and the menu once, then reads one answer per turn and lets it pick a
 * method, redraw the menu or end the program. A method repeats on its own until its closing
 * question is answered with "n" or "N". That answer stays in the shared state, and the menu code
 * then acts on it as if it had been typed at the menu.
 */
#include "taperbench/calculator.h"

#include "console/colours.h"
#include "console/console_conventions.h"
#include "console/screen_frame.h"
#include "platform/crt/runtime_error.h"
#include "platform/crt/screen_output.h"
#include "taperbench/cone_methods.h"
#include "taperbench/result_conventions.h"
#include "taperbench/texts.h"

namespace taperbench {

namespace {

constexpr int CONTACT_COLUMN = 2, CONTACT_ROW = 25;
constexpr TextPlace MENU_TWO_BALLS_AT{5, 3};
constexpr TextPlace MENU_SINE_BAR_AT{5, 6};
constexpr TextPlace MENU_TWO_PINS_AT{5, 9};
constexpr TextPlace MENU_QUIT_AT{5, 12};
constexpr TextPlace CHOICE_AT{20, 16};

void write_contact_line(CalculatorState& state) {
    crt::goto_xy(state.crt, CONTACT_COLUMN, CONTACT_ROW);
    crt::set_text_colour(state.crt, console::COLOUR_WHITE);
    crt::write_text(state.crt, CONTACT_LINE);
}

// One turn of the choice loop on the answer just read; false once the student leaves.
bool handle_choice(CalculatorState& state) {
    if (state.answer == '1') {
        run_two_ball_method(state);
    } else if (state.answer == '2') {
        run_sine_bar_method(state);
    } else if (state.answer == '3') {
        run_two_pin_method(state);
    }
    // Tested after the methods and on the same field: a method returns only once "n" or "N" is in
    // state.answer, so this brings the menu back after it. Moved above the calls, it would leave
    // the finished method's screen in place.
    if (state.answer == 'n' || state.answer == 'N') show_menu(state);
    return state.answer != 'f' && state.answer != 'F';
}

}  // namespace

void show_menu(CalculatorState& state) {
    console::draw_screen_frame(state.crt, TITLE_TEXT, TITLE_COLUMN);
    write_at(state, MENU_TWO_BALLS_AT, MENU_TWO_BALLS);
    write_at(state, MENU_SINE_BAR_AT, MENU_SINE_BAR);
    write_at(state, MENU_TWO_PINS_AT, MENU_TWO_PINS);
    write_at(state, MENU_QUIT_AT, MENU_QUIT);
    write_at(state, CHOICE_AT, CHOICE_PROMPT);
}

void run_cone_calculator(platform::Pc& pc) {
    CalculatorState state(pc);
    crt::clear_window(state.crt);
    // Row 25 is counted in the full screen, so this comes before show_menu, which leaves the work
    // window current.
    write_contact_line(state);
    show_menu(state);
    do {
        state.answer = console::read_answer(state.crt);
    } while (handle_choice(state));
    console::restore_full_screen(state.crt);
    crt::halt(state.crt, console::EXIT_OK);
}

}  // namespace taperbench
