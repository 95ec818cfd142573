// What the display adds to the rendered picture of the screen: in a text mode the blinking
// cells, the hardware cursor and the mouse driver's text pointer; in a graphics mode the
// driver's arrow; and the flash that stands in for the bell.
#pragma once

#include "platform/video/picture_renderer.h"
#include "platform/video/text_screen.h"

namespace platform::window {

// The text screen changes with the blink phase: cells with the blink attribute, the cursor.
bool screen_blinks(const TextScreen& screen);

// Draws onto the picture of the text screen (640 x 400, as render_screen draws it): the
// blinking cells as their background in the off phase; the cursor, in its cell's foreground
// colour, in the on phase (a block when its shape covers half the cell or more, else an
// underline; at the mouse pointer while the driver uses the hardware cursor); the software
// text pointer with its cell's colours inverted (the driver's default masks, which also stop
// the cell blinking).
void draw_text_overlays(RgbImage& image, const TextScreen& screen, bool blink_on);

// The driver's graphics pointer: an arrow whose tip is at pixel (x, y).
void draw_graphics_pointer(RgbImage& image, int x, int y);

// The visual bell: every colour inverted.
void invert_colours(RgbImage& image);

}  // namespace platform::window
