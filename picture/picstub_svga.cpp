// picstub-svga: the later build, with its command-line overrides and the super-VGA chipsets.
#include "picture/display_flow.h"
#include "picture/picture_help.h"
#include "platform/runner/runner.h"

int main(int argc, char** argv) {
    return platform::run_program_main(argc, argv, picture::picstub_svga_main,
                                      picture::PICSTUB_SVGA_HELP);
}
