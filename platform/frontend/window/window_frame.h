// What a new frame changes in the window: the parts of the picture that differ from the one
// shown, and those parts scaled by nearest neighbour into the window's pixels, so that a frame
// that changes one cell draws and sends the display one cell.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/frontend/window/window_layout.h"
#include "platform/video/picture_renderer.h"

namespace platform::window {

// Where `after` differs from `before`, in its pixels: one rectangle for each run of rows that
// differ, from the leftmost to the rightmost difference in them. Images of different sizes
// differ everywhere.
std::vector<Rect> changed_rects(const RgbImage& before, const RgbImage& after);

// 32-bit pixels with 8 bits for each colour at its shift, as the window's surface holds them.
struct PixelTarget {
    uint32_t* pixels = nullptr;
    int pitch_pixels = 0;
    Size size;
    int red_shift = 16, green_shift = 8, blue_shift = 0;
    uint32_t fixed_bits = 0;  // set in every pixel: an alpha channel's opaque value
};

// Draws an image at a place of the output by nearest neighbour: each output pixel shows the
// image's pixel under its centre (`sampled_pixel`).
class PictureScaler {
  public:
    void set_layout(const Rect& picture, Size image);
    const Rect& picture() const { return picture_; }
    Size image() const { return image_; }

    // The output's pixels in `area` (clipped to the picture and the target) from `image`,
    // which has the layout's size.
    void draw(const RgbImage& image, const Rect& area, const PixelTarget& target) const;

  private:
    Rect picture_;
    Size image_;
    std::vector<int> source_x_, source_y_;  // the image's column of each output column, row
};

}  // namespace platform::window
