/*
 * Keeps a page of printed lines in the machine state, moving the print position for control codes
 * and scrolling when the last row is full.
 */
#include "platform/video/teleprinter.h"

#include <cstring>

namespace platform {

namespace {

constexpr uint8_t BS = 0x08, LF = 0x0A, CR = 0x0D;

void line_feed(TeleprinterState& t) {
    if (t.row + 1 < TELEPRINTER_ROWS) {
        ++t.row;
        return;
    }
    // The row number stays on the last line while the text moves up.
    std::memmove(t.rows[0], t.rows[1], sizeof t.rows - sizeof t.rows[0]);
    std::memset(t.rows[TELEPRINTER_ROWS - 1], 0, sizeof t.rows[0]);
}

}  // namespace

void teleprinter_print(MachineState& state, uint8_t ch) {
    TeleprinterState& t = state.video.teleprinter;
    switch (ch) {
        case CR:
            t.column = 0;
            return;
        case LF:
            line_feed(t);
            return;
        case BS:
            if (t.column > 0) --t.column;
            return;
        default:
            break;
    }
    // Wrapping waits for the next printed character, so CR and LF after a full line leave no empty
    // line.
    if (t.column >= TELEPRINTER_COLUMNS) {
        t.column = 0;
        line_feed(t);
    }
    t.rows[t.row][t.column++] = ch;
}

}  // namespace platform
