/*
 * Runs one session over a single NewsRecorderState: it takes the time, asks for three lines and
 * appends them to the news file if the user agrees. The steps pass data through that state, so the
 * time and the texts must be there before append_news_record runs. Either answer ends with the
 * same exit code.
 */
#include "postboard/news_recorder.h"

#include "console/colours.h"
#include "console/screen_frame.h"
#include "platform/crt/command_line.h"
#include "platform/crt/line_input.h"
#include "platform/crt/runtime_error.h"
#include "platform/crt/screen_output.h"
#include "postboard/texts.h"

namespace postboard {

namespace {

struct TextPlace {
    int column = 1, row = 1;
};

constexpr TextPlace NAME_AT{5, 4};
constexpr TextPlace CLASS_AT{5, 6};
constexpr TextPlace COMMENT_AT{5, 8};
constexpr TextPlace QUESTION_AT{3, 15};

std::string ask_line(NewsRecorderState& state, TextPlace at, const char* prompt) {
    crt::goto_xy(state.crt, at.column, at.row);
    crt::write_text(state.crt, prompt);
    return crt::read_line(state.crt);
}

// Any answer other than O or o (oui) counts as a refusal.
bool confirmed(const NewsRecorderState& state) {
    return state.answer == 'O' || state.answer == 'o';
}

}  // namespace

void capture_date_time(NewsRecorderState& state) {
    state.start_date = crt::get_date(state.crt.pc);
    state.start_time = crt::get_time(state.crt.pc);
}

void ask_comment(NewsRecorderState& state) {
    console::clear_work_window(state.crt);
    state.student_name = ask_line(state, NAME_AT, NAME_PROMPT);
    state.class_name = ask_line(state, CLASS_AT, CLASS_PROMPT);
    state.comment = ask_line(state, COMMENT_AT, COMMENT_PROMPT);
    // Set after the three inputs, so their prompts keep the earlier colours.
    crt::set_text_background(state.crt, console::COLOUR_BROWN);
    crt::goto_xy(state.crt, QUESTION_AT.column, QUESTION_AT.row);
    crt::write_text(state.crt, CONFIRMATION_QUESTION);
    state.answer = console::read_answer(state.crt);
}

void run_news_recorder(platform::Pc& pc) {
    NewsRecorderState state(pc);
    crt::clear_window(state.crt);
    // Further arguments are ignored; without one the default name stays.
    if (crt::param_count(pc) >= 1) state.news_file_name = crt::param_str(pc, 1);
    capture_date_time(state);
    console::draw_screen_frame(state.crt, TITLE_TEXT, TITLE_COLUMN);
    ask_comment(state);
    if (confirmed(state)) append_news_record(state);
    console::restore_full_screen(state.crt);
    crt::halt(state.crt, console::EXIT_OK);
}

}  // namespace postboard
