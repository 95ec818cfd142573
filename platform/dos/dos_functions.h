// The INT 21h functions (AH) that the programs call and DOS answers.
#pragma once

#include <cstdint>

namespace platform {

constexpr uint8_t DOS_TERMINATE = 0x00;          // end the program, exit code 0
constexpr uint8_t DOS_OUTPUT_CHAR = 0x02;        // DL: the character
constexpr uint8_t DOS_PRINT_STRING = 0x09;       // DS:DX: text ending in "$"
constexpr uint8_t DOS_SET_VECTOR = 0x25;         // AL: interrupt, DS:DX: handler
constexpr uint8_t DOS_PARSE_FILE_NAME = 0x29;    // DS:SI: text, ES:DI: FCB, AL: options
constexpr uint8_t DOS_GET_DATE = 0x2A;           // -> CX year, DH month, DL day, AL weekday
constexpr uint8_t DOS_GET_TIME = 0x2C;           // -> CH hour, CL minute, DH second, DL 1/100
constexpr uint8_t DOS_GET_VERSION = 0x30;        // -> AL major, AH minor
constexpr uint8_t DOS_GET_VECTOR = 0x35;         // AL: interrupt -> ES:BX handler
constexpr uint8_t DOS_OPEN = 0x3D;               // DS:DX: name, AL: access -> AX handle
constexpr uint8_t DOS_CLOSE = 0x3E;              // BX: handle
constexpr uint8_t DOS_READ = 0x3F;               // BX: handle, CX: bytes to DS:DX
constexpr uint8_t DOS_WRITE = 0x40;              // BX: handle, CX: bytes from DS:DX
constexpr uint8_t DOS_MOVE_FILE_POINTER = 0x42;  // BX: handle, AL: origin, CX:DX: offset
constexpr uint8_t DOS_ALLOCATE = 0x48;           // BX: paragraphs -> AX segment
constexpr uint8_t DOS_FREE = 0x49;               // ES: the block
constexpr uint8_t DOS_RESIZE = 0x4A;             // ES: the block, BX: paragraphs
constexpr uint8_t DOS_EXEC = 0x4B;               // AL: EXEC_LOAD_AND_RUN, DS:DX: name, ES:BX: block
constexpr uint8_t DOS_EXIT = 0x4C;               // AL: exit code
constexpr uint8_t DOS_GET_EXIT_CODE = 0x4D;      // -> AX: the last started program's exit code
constexpr uint8_t DOS_GET_CURRENT_PSP = 0x51;    // DOS 2's form of DOS_GET_PSP
constexpr uint8_t DOS_GET_PSP = 0x62;            // -> BX: the running program's PSP

constexpr uint8_t EXEC_LOAD_AND_RUN = 0x00;  // AL of DOS_EXEC; load-only and overlays are not here

// AX for a DOS call: the function in AH, its sub-function or argument in AL.
constexpr uint16_t dos_ax(uint8_t function, uint8_t al = 0) {
    return static_cast<uint16_t>(function << 8 | al);
}

}  // namespace platform
