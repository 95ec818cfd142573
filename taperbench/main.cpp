// taperbench: the cone taper calculator.
#include "platform/runner/runner.h"
#include "taperbench/calculator.h"

namespace {

// Passes the cone calculator's entry function and its help texts to the platform's runner; the
// exit codes named in the texts repeat behaviour coded elsewhere, such as 106 for a bad number in
// read_number, so a change there needs one here.
constexpr platform::ProgramHelp HELP = {
    .arguments = "",
    .summary =
        "The cone taper calculator: computes a cone's angle (in decimal degrees and in\n"
        "degrees, minutes and seconds) and its taper in per cent by one of three\n"
        "workshop methods: an internal cone with two balls, an external cone on a sine\n"
        "bar, an external cone with two pins. It takes no arguments.\n",
    .keys =
        "Keys: 1, 2 or 3 choose a method and F quits; a number is typed with a decimal\n"
        "point and ended by Enter (Backspace and Esc edit the line); O or N answers\n"
        "whether to make another calculation.\n",
    .exit_codes =
        "  0     the calculator ended\n"
        "  N     run-time error N: 106 invalid number, 200 division by zero,\n"
        "        205 floating-point overflow, 207 invalid floating-point operation\n"
        "  255   Ctrl-Break\n",
};

}  // namespace

// The runner's result is returned as it stands and so becomes the exit status.
int main(int argc, char** argv) {
    return platform::run_native_program_main(argc, argv, taperbench::run_cone_calculator, HELP);
}
