// taperbench: the cone taper calculator.
#include "platform/runner/runner.h"
#include "taperbench/calculator.h"

int main(int argc, char** argv) {
    return platform::run_native_program_main(argc, argv, taperbench::run_cone_calculator, "");
}
