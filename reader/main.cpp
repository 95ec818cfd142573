#include "platform/runner/runner.h"
#include "reader/startup.h"

int main(int argc, char** argv) {
    return platform::run_program_main(argc, argv, reader::reader_main);
}
