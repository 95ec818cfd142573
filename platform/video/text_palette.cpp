/*
 * Splits a text attribute byte into colour indices and flags, then looks the indices up in the
 * 16-colour table. Monochrome attributes are sorted into a few fixed looks instead of being used
 * as colours.
 */
#include "platform/video/text_palette.h"

namespace platform {

namespace {
constexpr Rgb PC_COLOURS[16] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};
constexpr int MONO_NORMAL = 7, MONO_INTENSE = 15, MONO_BLACK = 0;
}  // namespace

Rgb pc_colour(int index) {
    // The mask keeps the lookup inside the table whatever index is passed: 17 gives colour 1.
    return PC_COLOURS[index & 15];
}

CellColours cell_colours(uint8_t attribute, bool monochrome) {
    CellColours c;
    c.blink = attribute & 0x80;
    if (!monochrome) {
        c.foreground_index = attribute & 0x0F;
        // Bit 7 is left out because it means blink: 9Eh is colour 14 on colour 1, blinking.
        c.background_index = (attribute >> 4) & 0x07;
    } else {
        const uint8_t fore = attribute & 0x07, back = (attribute >> 4) & 0x07;
        const bool intense = attribute & 0x08;
        if (fore == 0 && back == 0) {
            c.invisible = true;
            c.foreground_index = c.background_index = MONO_BLACK;
        } else if (fore == 0 && back == 7) {
            // The intensity bit is not consulted here, so 70h and 78h look the same.
            c.foreground_index = MONO_BLACK;  // reverse video
            c.background_index = MONO_NORMAL;
        } else {
            // 01h is underlined normal and 09h underlined intense; 17h is plain normal on black,
            // as its background bits are dropped.
            c.underline = fore == 1 && back == 0;
            c.foreground_index = intense ? MONO_INTENSE : MONO_NORMAL;
            c.background_index = MONO_BLACK;
        }
    }
    c.foreground = pc_colour(c.foreground_index);
    c.background = pc_colour(c.background_index);
    return c;
}

}  // namespace platform
