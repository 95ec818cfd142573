// The colours of a text cell as the display shows its attribute.
#pragma once

#include <cstdint>

namespace platform {

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
};

struct CellColours {
    Rgb foreground, background;
    uint8_t foreground_index = 7, background_index = 0;  // the 16 PC colours
    bool blink = false;                                  // attribute bit 7 in the text modes
    bool underline = false;  // monochrome: foreground 1 with background 0
    bool invisible = false;  // monochrome: blank attributes 00h, 08h, 80h, 88h
};

// The 16 colours of the CGA, EGA and VGA text modes (brown for colour 6).
Rgb pc_colour(int index);

// Colour text: bits 0-3 foreground, 4-6 background, 7 blink. Monochrome (mode 07h) as an
// MDA shows it: normal, intense, underline, reverse video and blank.
CellColours cell_colours(uint8_t attribute, bool monochrome);

}  // namespace platform
