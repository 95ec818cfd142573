// MS-DOS as the programs see it: INT 21h and INT 20h.
#pragma once

#include "platform/machine/regs.h"

namespace platform {

class Pc;

void dos_services(Pc& pc, Regs& regs);    // INT 21h
[[noreturn]] void dos_terminate(Pc& pc);  // INT 20h

constexpr uint16_t DOS_ERROR_FUNCTION = 0x01;
constexpr uint16_t DOS_ERROR_FILE_NOT_FOUND = 0x02;
constexpr uint16_t DOS_ERROR_PATH_NOT_FOUND = 0x03;
constexpr uint16_t DOS_ERROR_TOO_MANY_FILES = 0x04;
constexpr uint16_t DOS_ERROR_ACCESS_DENIED = 0x05;
constexpr uint16_t DOS_ERROR_ARENA_TRASHED = 0x07;
constexpr uint16_t DOS_ERROR_NO_MEMORY = 0x08;
constexpr uint16_t DOS_ERROR_BAD_BLOCK = 0x09;
constexpr uint16_t DOS_ERROR_BAD_ENVIRONMENT = 0x0A;
constexpr uint16_t DOS_ERROR_BAD_FORMAT = 0x0B;

}  // namespace platform
