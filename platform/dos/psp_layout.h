// The program segment prefix: the 256 bytes that DOS puts before every program it loads. DOS
// writes it; the programs read their memory top, environment, file control blocks and command
// tail from it.
#pragma once

#include <cstdint>

namespace platform::psp {

constexpr uint16_t TERMINATE = 0x00;   // INT 20h
constexpr uint16_t MEMORY_TOP = 0x02;  // the paragraph just past the program's block
constexpr uint16_t PARENT = 0x16;
constexpr uint16_t HANDLES = 0x18;  // 20 bytes of file handles
constexpr uint16_t ENVIRONMENT = 0x2C;
constexpr uint16_t DOS_CALL = 0x50;  // INT 21h, RETF
constexpr uint16_t FCB1 = 0x5C;
constexpr uint16_t FCB2 = 0x6C;
constexpr uint16_t COMMAND_TAIL = 0x80;        // length byte, characters, CR
constexpr uint16_t COMMAND_TAIL_BYTES = 0x80;  // to the end of the prefix
constexpr uint16_t PARAGRAPHS = 0x10;          // the prefix's size: the image follows it

}  // namespace platform::psp
