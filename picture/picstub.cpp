// picstub: the earlier build of the display program that every picture of its kind carries.
#include "picture/display_flow.h"
#include "picture/picture_help.h"
#include "platform/runner/runner.h"

int main(int argc, char** argv) {
    return platform::run_program_main(argc, argv, picture::picstub_main, picture::PICSTUB_HELP);
}
