/*
 * Builds an input line from BIOS keystrokes, keeping the string and the screen in step: a stored
 * character is echoed at once, and a removed one is also erased from its cell. Each key passes
 * through read_key, so a Ctrl-Break ends the program in the middle of a line too.
 */
#include "platform/crt/line_input.h"

#include "platform/crt/ctrl_break.h"
#include "platform/crt/screen_output.h"
#include "platform/machine/interrupts.h"

namespace crt {

namespace {

using platform::INT_KEYBOARD;
constexpr uint16_t KEYBOARD_READ = 0x0000;

constexpr uint8_t CHAR_BACKSPACE = 0x08;
constexpr uint8_t CHAR_ENTER = 0x0D;
constexpr uint8_t CHAR_ESC = 0x1B;
constexpr uint8_t FIRST_PRINTABLE = 0x20;
constexpr uint8_t CHAR_DELETE = 0x7F;      // Ctrl+Backspace: a control character, ignored
constexpr uint8_t EXTENDED_PREFIX = 0xE0;  // with a scan code: a key of the enhanced keyboard

// The line must not be empty here, as pop_back needs a character; both callers test for that.
void remove_last(Crt& crt, std::string& line) {
    line.pop_back();
    erase_previous_char(crt);
}

}  // namespace

uint16_t read_key(Crt& crt) {
    check_ctrl_break(crt);
    platform::Regs r;
    r.ax = KEYBOARD_READ;
    crt.pc.intr(INT_KEYBOARD, r);
    // Tested again because the break can arrive while INT 16h waits for a key.
    if (r.ax == BREAK_KEY_CODE || ctrl_break_pending(crt)) ctrl_break_stop(crt);
    return r.ax;
}

std::string read_line(Crt& crt) {
    std::string line;
    for (;;) {
        const uint16_t key = read_key(crt);
        const uint8_t ch = static_cast<uint8_t>(key);
        const uint8_t scan = static_cast<uint8_t>(key >> 8);
        if (ch == CHAR_ENTER) break;
        if (ch == CHAR_BACKSPACE) {
            if (!line.empty()) remove_last(crt, line);
        } else if (ch == CHAR_ESC) {
            while (!line.empty())
                remove_last(crt, line);
        } else if (ch >= FIRST_PRINTABLE && ch != CHAR_DELETE &&
                   !(ch == EXTENDED_PREFIX && scan != 0)) {
            // An E0h counts as a character only with scan code 0: key 00E0h is stored, 48E0h is
            // ignored.
            if (line.size() < LINE_INPUT_MAX) {
                line.push_back(static_cast<char>(ch));
                write_char(crt, ch);
            }
        }
    }
    write_line_end(crt);
    return line;
}

}  // namespace crt
