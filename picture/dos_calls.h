// The DOS services that the picture programs call: printing a "$"-ended text and ending.
#pragma once

#include <cstdint>

#include "picture/picture_state.h"
#include "platform/machine/pc.h"

namespace picture {

constexpr uint8_t EXIT_OK = 0;
constexpr uint8_t EXIT_NO_ADAPTER = 1;
constexpr uint8_t EXIT_UNSUITABLE_ADAPTER = 2;

// INT 21h AH=09h on a copy of the text in the program's own message buffer.
void print_text(platform::Pc& pc, const PictureState& state, const char* text);

// INT 21h AH=4Ch: does not return.
[[noreturn]] void exit_program(platform::Pc& pc, uint8_t code);

}  // namespace picture
