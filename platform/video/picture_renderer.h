// The displayed image as pixels: a graphics mode's memory through its palette, or a text
// mode's cells drawn with a font. Written as a PNG for the harness's dumps.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct MachineState;

struct PictureSize {
    int width = 0, height = 0;
};

struct RgbImage {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  // red, green, blue, row after row
};

RgbImage render_screen(const MachineState& state);

// The PC's monitor shows every mode on the same 4:3 screen.
constexpr int DISPLAY_ASPECT_WIDTH = 4, DISPLAY_ASPECT_HEIGHT = 3;

// Pixels per unit across (x) and down (y), in lowest terms, of a `width` x `height` picture
// shown 4:3: 6:5 for 640 x 400 and 320 x 200, 1:1 for 640 x 480.
struct PixelAspect {
    uint32_t x = 1, y = 1;
    bool operator==(const PixelAspect&) const = default;
};
PixelAspect display_pixel_aspect(int width, int height);

// Writes the displayed image to `path`; its size (0 x 0 when the file could not be written).
PictureSize write_screen_png(const MachineState& state, const std::string& path);

// A PNG with the pixels' proportions in its pHYs chunk.
bool write_png(const RgbImage& image, const std::string& path);

}  // namespace platform
