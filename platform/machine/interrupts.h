// The software interrupts that the programs call and the platform answers.
#pragma once

#include <cstdint>

namespace platform {

constexpr uint8_t INT_VIDEO = 0x10;      // the video BIOS
constexpr uint8_t INT_KEYBOARD = 0x16;   // the keyboard BIOS
constexpr uint8_t INT_TIMER = 0x1A;      // the BIOS tick count
constexpr uint8_t INT_TERMINATE = 0x20;  // DOS: end the program (as at PSP offset 0)
constexpr uint8_t INT_DOS = 0x21;        // the DOS services, function in AH
constexpr uint8_t INT_MOUSE = 0x33;      // the mouse driver

}  // namespace platform
