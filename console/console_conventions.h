// What both console programs do alike: the one-character answer and the stops.
#pragma once

#include <cstdint>

#include "platform/crt/crt.h"
#include "platform/crt/ctrl_break.h"
#include "platform/crt/runtime_error.h"

namespace console {

constexpr uint8_t EXIT_OK = 0;
constexpr uint8_t EXIT_BREAK = crt::BREAK_EXIT_CODE;

using crt::ERROR_ACCESS_DENIED;
using crt::ERROR_DISK_WRITE;
using crt::ERROR_DIVISION_BY_ZERO;
using crt::ERROR_FILE_NOT_FOUND;
using crt::ERROR_INVALID_NUMBER;
using crt::ERROR_INVALID_REAL_OPERATION;
using crt::ERROR_PATH_NOT_FOUND;
using crt::ERROR_REAL_OVERFLOW;

// The answer of an empty line: what reading a character at a line's end gives, which equals
// none of the answers that the programs test.
constexpr uint8_t EMPTY_ANSWER = 0x0D;

// One line read at the cursor; its first character as typed (a blank included), the rest
// dropped.
uint8_t read_answer(crt::Crt& crt);

// The run-time error message and the error number as exit code; the screen stays as it is.
[[noreturn]] void stop_with_runtime_error(crt::Crt& crt, int code);

}  // namespace console
