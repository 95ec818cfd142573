// The colour functions through which every carried attribute reaches the screen: the
// student's colour shift (F6, F7), the intensity toggle (F8) and the button highlight.
#pragma once

#include <cstdint>

#include "reader/text_screen.h"

namespace reader {

constexpr uint8_t COLOUR_FIELDS_MASK = 0x77;  // foreground bits 0-2, background bits 4-6
constexpr uint8_t FOREGROUND_MASK = 0x07;
constexpr uint8_t WHITE_ON_BLACK = 0x07;
constexpr uint8_t BLACK_ON_WHITE = 0x70;
constexpr uint8_t INTENSITY_BIT = 0x08;
constexpr uint8_t BLINK_BIT = 0x80;
constexpr uint8_t BACKGROUND_SHIFT = 4;

// Adds the shift to each colour field modulo 8 (bits 3 and 7 take the carries and are dropped,
// with the carried intensity and blink); equal colours would hide the text: white on black.
constexpr uint8_t shift_colours(uint8_t attribute, uint8_t colour_shift) {
    const uint8_t s = static_cast<uint8_t>(((attribute & COLOUR_FIELDS_MASK) + colour_shift) &
                                           COLOUR_FIELDS_MASK);
    const uint8_t foreground = s & FOREGROUND_MASK;
    const uint8_t background = (s >> BACKGROUND_SHIFT) & FOREGROUND_MASK;
    return foreground == background ? WHITE_ON_BLACK : s;
}

constexpr uint8_t apply_colours(uint8_t attribute, uint8_t colour_shift, uint8_t intensity_toggle) {
    return static_cast<uint8_t>(shift_colours(attribute, colour_shift) | intensity_toggle);
}

// Colour: the two colours exchanged. Monochrome: reverse video, or normal for reverse.
constexpr uint8_t highlight_colours(uint8_t attribute, uint8_t colour_shift,
                                    uint8_t intensity_toggle, uint8_t text_mode) {
    const uint8_t s = shift_colours(attribute, colour_shift);
    uint8_t h = 0;
    if (text_mode == MODE_TEXT_MONO) {
        h = s == BLACK_ON_WHITE ? WHITE_ON_BLACK : BLACK_ON_WHITE;
    } else {
        h = static_cast<uint8_t>((s << BACKGROUND_SHIFT) | (s >> BACKGROUND_SHIFT));
    }
    return static_cast<uint8_t>(h | intensity_toggle);
}

}  // namespace reader
