// The run-time error stop: "Runtime error NNN at XXXX:YYYY." and a line end through DOS
// character output, from the cursor on and in the colours of the cells it covers, then the end
// of the program with the error number as exit code.
#pragma once

#include <cstdint>
#include <string>

#include "platform/crt/crt.h"

namespace crt {

// Run-time error numbers. Those of DOS's file services are DOS's own error codes.
constexpr int ERROR_FILE_NOT_FOUND = 2;
constexpr int ERROR_PATH_NOT_FOUND = 3;
constexpr int ERROR_TOO_MANY_OPEN_FILES = 4;
constexpr int ERROR_ACCESS_DENIED = 5;
constexpr int ERROR_INVALID_FILE_HANDLE = 6;
constexpr int ERROR_DISK_READ = 100;
constexpr int ERROR_DISK_WRITE = 101;  // DOS wrote fewer bytes than asked: the disk is full
constexpr int ERROR_FILE_NOT_OPEN = 103;
constexpr int ERROR_INVALID_NUMBER = 106;
constexpr int ERROR_DISK_WRITE_PROTECTED = 150;  // 150 to 162: DOS's disk failures 13h to 1Fh
constexpr int ERROR_DRIVE_NOT_READY = 152;
constexpr int ERROR_DIVISION_BY_ZERO = 200;
constexpr int ERROR_REAL_OVERFLOW = 205;
constexpr int ERROR_INVALID_REAL_OPERATION = 207;

// The message with its CR LF, in CP437.
std::string runtime_error_message(int error);

[[noreturn]] void runtime_error_stop(Crt& crt, int error);

// Halt: the end of the program through DOS (INT 21h AH=4Ch) with the exit code.
[[noreturn]] void halt(Crt& crt, uint8_t exit_code);

}  // namespace crt
