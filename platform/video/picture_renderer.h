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

// Writes the displayed image to `path`; its size (0 x 0 when the file could not be written).
PictureSize write_screen_png(const MachineState& state, const std::string& path);

bool write_png(const RgbImage& image, const std::string& path);

}  // namespace platform
