// What mkpicture reads: a PPM or PGM image, or a small description of a drawing, turned into
// an indexed image at the picture's depth.
#pragma once

#include <string>

#include "tools/picture/picture_writer.h"

namespace tools {

struct RgbPicture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;  // red, green, blue a pixel
};

// P2, P3, P5 or P6 with a maximum value up to 255; false with a reason otherwise.
bool read_pnm(const std::string& bytes, RgbPicture* out, std::string* reason);

// The colours as palette indices for a depth: exact when the image has few enough colours,
// otherwise the nearest of a fixed palette (the 16 PC colours, or a 8 x 8 x 4 colour cube).
IndexedImage quantise(const RgbPicture& picture, int bits_per_pixel);

// A picture described in text (see tools/README.md); false with "LINE: message" otherwise.
struct PictureDescription {
    StubBuild build = StubBuild::Later;
    int bits_per_pixel = 8;
    bool raw = false;
    IndexedImage image;
};
bool parse_picture_description(const std::string& text, const std::string& base_dir,
                               PictureDescription* out, std::string* reason);

}  // namespace tools
