// How one source line of page text fills a fixed number of screen cells: CR takes no cell,
// LF pads the rest with blanks, TAB goes to the next tab stop, anything else is one glyph, and
// what does not fit is skipped up to the line's LF.
#pragma once

#include <cstdint>

#include "reader/text_screen.h"

namespace reader {

constexpr uint8_t TAB = 0x09;
constexpr uint8_t LF = 0x0A;
constexpr uint8_t CR = 0x0D;
constexpr uint16_t TAB_STOP = 8;

// next_byte() gives the next source byte (and must give LF once the source is exhausted);
// put_cell(ch) writes the next cell. Exactly `cells` cells are written; the source is left just
// past the line's LF.
template <typename NextByte, typename PutCell>
constexpr void lay_out_text_line(NextByte&& next_byte, uint16_t cells, PutCell&& put_cell) {
    uint16_t left = cells;
    while (left > 0) {
        const uint8_t b = next_byte();
        if (b == CR) continue;
        if (b == LF) {
            for (; left > 0; --left)
                put_cell(BLANK);
            return;
        }
        if (b == TAB) {
            const uint16_t blanks = static_cast<uint16_t>((left - 1) % TAB_STOP + 1);
            for (uint16_t i = 0; i < blanks; ++i)
                put_cell(BLANK);
            left = static_cast<uint16_t>(left - blanks);
        } else {
            put_cell(b);
            --left;
        }
    }
    while (next_byte() != LF) {
    }
}

}  // namespace reader
