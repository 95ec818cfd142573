// The screen dump of the headless harness: a header line, 25 rows of glyphs, 25 rows of
// cells in hex (the glyphs only on a machine without a display).
#pragma once

#include <string>

#include "platform/video/text_screen.h"

namespace platform {

// The dump of a text mode, each line ended by a newline; without a display, the header
// "--- screen none ..." and the teleprinter's 25 lines.
std::string text_dump(const TextScreen& screen);

// The header of a graphics mode's dump, naming the picture written beside it.
std::string graphics_dump_header(uint8_t mode, int width, int height, const std::string& png_path);

}  // namespace platform
