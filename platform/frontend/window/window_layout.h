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
    bool operator==(const Rect&) const = default;
};

// The size an image is shown at on the PC's monitor, which showed every mode 4:3: as wide as
// the image and three quarters of that high (text's 640 x 400 as 640 x 480, 320 x 200 as
// 320 x 240, Hercules 720 x 348 as 720 x 540); an image taller than that keeps its lines.
Size shown_size(Size image);

// The largest rectangle of the shown size's proportions that fits the output, centred.
Rect fit_rect(Size output, Size shown);

// Where the picture is drawn in the output: the largest whole multiple of the shown size that
// fits, centred on black; in an output smaller than the shown size, fit_rect.
Rect picture_rect(Size output, Size shown);

// The image's pixel that nearest-neighbour scaling shows `offset` output pixels into a picture
// `shown_pixels` long: the one under the output pixel's centre, or the nearest edge's.
int sampled_pixel(int64_t offset, int image_pixels, int shown_pixels);

// The output pixels that show the image's pixels in `part` (clipped to the image) when the
// image is drawn at `picture`: those whose centres lie on them.
Rect output_rect(const Rect& picture, Size image, const Rect& part);

// The window's first size: the largest whole multiple of the shown size that fits the desktop,
// twice the shown size when the desktop's size is not known (empty), the largest of its
// proportions that fits when not even the shown size does.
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

// The driver position of a point of the window, from the image's pixel that nearest-neighbour
// scaling shows there (the one under the point's centre); a point beside the picture counts as
// its nearest edge. In a text mode the position is the cell's (8 pixels a cell in 80 columns, 16
// in 40, 8 a row); in a graphics mode the image scaled to the 640 x 200 virtual screen.
DriverPosition driver_position(const PointerMapping& mapping, int window_x, int window_y);

// Where the driver's pointer is on the image of a graphics mode.
void image_point(Size image, DriverPosition position, int* x, int* y);

// SDL's button state (SDL_BUTTON_LMASK ...) as the driver's: bit 0 left, 1 right, 2 middle.
uint16_t driver_buttons(uint32_t sdl_button_state);

}  // namespace platform::window
