// postboard: the news-comment recorder.
#include "platform/runner/runner.h"
#include "postboard/news_recorder.h"

namespace {

// This text is only displayed and sets nothing. The default name NEWS.txt comes from
// DEFAULT_NEWS_FILE_NAME in postboard/news_recorder.h, so a change there must be repeated here by
// hand.
constexpr platform::ProgramHelp HELP = {
    .arguments = "[NEWS-FILE]",
    .summary =
        "The news-comment recorder: asks a student's name, class and comment and, once\n"
        "the student confirms, appends them with the date and time to NEWS-FILE (a DOS\n"
        "name in the current directory, NEWS.txt when none is given), which must exist.\n"
        "A comment that does not fit on the disk is taken back out of the file.\n",
    .keys =
        "Keys: each answer is a line ended by Enter (Backspace and Esc edit it); O or o\n"
        "records the comment, any other key leaves the file as it was.\n",
    .exit_codes =
        "  0     the recorder ended, with or without a comment recorded\n"
        "  N     run-time error N: 2 NEWS-FILE not found, 5 access denied, 101 disk\n"
        "        write error\n"
        "  255   Ctrl-Break\n",
};

}  // namespace

// Gives the runner the recorder's entry point and the help text; whatever the runner returns
// becomes the exit code of the process.
int main(int argc, char** argv) {
    return platform::run_native_program_main(argc, argv, postboard::run_news_recorder, HELP);
}
