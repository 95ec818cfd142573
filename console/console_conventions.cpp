/*
 * Takes an answer as the first byte of a whole line and passes run-time stops on to the library.
 */
#include "console/console_conventions.h"

#include <string>

#include "platform/crt/line_input.h"

namespace console {

uint8_t read_answer(crt::Crt& crt) {
    const std::string line = crt::read_line(crt);
    return line.empty() ? EMPTY_ANSWER : static_cast<uint8_t>(line[0]);
}

void stop_with_runtime_error(crt::Crt& crt, int code) {
    crt::runtime_error_stop(crt, code);
}

}  // namespace console
