// An 8 x 16 font for drawing text cells into pictures, read at run time from a Linux console
// font (PSF 1 or 2, gzip-compressed or not). No font is built in: without one, cells are
// drawn as plain blocks.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

constexpr int FONT_WIDTH = 8, FONT_HEIGHT = 16;
constexpr int FONT_GLYPHS = 256;

struct ConsoleFont {
    bool loaded = false;
    bool has_glyph[FONT_GLYPHS] = {};             // by CP437 code
    uint8_t rows[FONT_GLYPHS][FONT_HEIGHT] = {};  // bit 7 the leftmost pixel
};

// Reads one font file and maps its glyphs to the CP437 codes; loaded stays false when the
// file is missing or is no 8 x 16 PSF font.
ConsoleFont read_console_font(const std::string& path);

// The first usable font of the console font directories (or the one ATELIER_CONSOLE_FONT names,
// when set), read once per process; without one a warning on stderr names the package.
const ConsoleFont& console_font();

}  // namespace platform
