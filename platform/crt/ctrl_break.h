// Ctrl-Break: the BIOS sets bit 7 of its break flag (0040:0071) and puts key 0000h into the
// keyboard buffer. The library clears the flag at start and looks at it (and for that key) at
// every key read and screen output: the program then stops with "^C" and exit code 255.
#pragma once

#include <cstdint>

#include "platform/crt/crt.h"

namespace crt {

constexpr uint8_t BREAK_EXIT_CODE = 255;
constexpr uint16_t BREAK_KEY_CODE = 0x0000;

void arm_ctrl_break(Crt& crt);
bool ctrl_break_pending(const Crt& crt);
// Stops the program when a Ctrl-Break is pending.
void check_ctrl_break(Crt& crt);
// The pending keys dropped, "^C" and a line end written in the current window and colours, and
// the end with BREAK_EXIT_CODE.
[[noreturn]] void ctrl_break_stop(Crt& crt);

}  // namespace crt
