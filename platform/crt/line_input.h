// The console library's keyboard: key reads through the BIOS and the line input of ReadLn,
// echoed at the cursor in the current colours.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/crt/crt.h"

namespace crt {

constexpr size_t LINE_INPUT_MAX = 126;

// INT 16h AH=00h: the next key code (scan code high, character low), waiting for it. A
// Ctrl-Break stops the program.
uint16_t read_key(Crt& crt);

// One line: characters from 20h up (but DEL, 7Fh) are taken and echoed, at most LINE_INPUT_MAX
// (more are ignored); Backspace removes the last one and Esc all of them; other control characters
// and keys without a character are ignored. Enter ends the line with CR LF on the screen, which
// takes the cursor to column 1 of the window's next row, scrolling on its last row.
std::string read_line(Crt& crt);

}  // namespace crt
