// postboard: the news-comment recorder.
#include "platform/runner/runner.h"
#include "postboard/news_recorder.h"

// The runner takes the program's entry as a callback; the runner's result is the exit status.
int main(int argc, char** argv) {
    return platform::run_native_program_main(argc, argv, postboard::run_news_recorder,
                                             "[NEWS-FILE]");
}
