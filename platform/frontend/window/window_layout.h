// Where the PC's picture sits in the window, and where a point of the window is on the mouse
// driver's virtual screen.
#pragma once

#include <cstdint>

namespace platform::window {

struct Size {
    int width = 0, height = 0;
};

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
};

// The size an image is shown at when nothing scales it: its pixels square, except that an
// image with fewer than half as many lines as columns (CGA 640 x 200, Hercules 720 x 348) has
// every line shown twice, as its monitor stretched it.
Size shown_size(Size image);

// The largest rectangle of the shown size's proportions that fits the output, centred.
Rect fit_rect(Size output, Size shown);

// The window's first size: the shown size at 2x, or at 1x when that does not fit the desktop
// (an empty desktop size: not known).
Size initial_window_size(Size shown, Size desktop);

struct PointerMapping {
    Size window;   // the window in the coordinates of mouse events
    Size output;   // the renderer's output in pixels (larger on a high-density display)
    Rect picture;  // where the image is drawn, in output pixels
    Size image;    // the image's own pixels
    bool text = true;
    int columns = 80;  // of a text mode
};

struct DriverPosition {
    uint16_t x = 0, y = 0;
    bool operator==(const DriverPosition&) const = default;
};

// The driver position of a point of the window; a point beside the picture counts as its
// nearest edge. In a text mode the position is the cell's (8 pixels a cell in 80 columns, 16
// in 40, 8 a row); in a graphics mode the image scaled to the 640 x 200 virtual screen.
DriverPosition driver_position(const PointerMapping& mapping, int window_x, int window_y);

// Where the driver's pointer is on the image of a graphics mode.
void image_point(Size image, DriverPosition position, int* x, int* y);

// SDL's button state (SDL_BUTTON_LMASK ...) as the driver's: bit 0 left, 1 right, 2 middle.
uint16_t driver_buttons(uint32_t sdl_button_state);

}  // namespace platform::window
