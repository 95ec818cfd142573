#include "platform/frontend/screen_dump.h"

#include <cstdio>
#include <cstring>

#include "platform/codepage/cp437.h"

namespace platform {

namespace {

constexpr char HEX_DIGITS[] = "0123456789ABCDEF";

// A byte as two upper-case hex digits, written straight into the dump.
char* put_hex2(char* p, uint8_t v) {
    p[0] = HEX_DIGITS[v >> 4];
    p[1] = HEX_DIGITS[v & 0x0F];
    return p + 2;
}

// The 25 rows of cells as hex pairs: 4,000 bytes of 160 digits a row.
constexpr size_t HEX_BLOCK_BYTES = SCREEN_ROWS * (SCREEN_COLUMNS * 4 + 1);

std::string pointer_field(const TextScreen& t) {
    if (t.pointer_state == -2) return "none";
    if (t.pointer_state == -1) return "hidden";
    return std::to_string(t.pointer_row) + "," + std::to_string(t.pointer_column);
}

// A machine without a display: the teleprinter's lines, without cells or colours.
std::string no_display_dump(const TextScreen& t) {
    char header[80];
    std::snprintf(header, sizeof header, "--- screen none cursor=%d,%d beeps=%u\n", t.cursor_row,
                  t.cursor_column, t.beeps);
    std::string out = header;
    for (int row = 0; row < SCREEN_ROWS; ++row) {
        for (int column = 0; column < SCREEN_COLUMNS; ++column) {
            const uint8_t ch = t.characters[row][column];
            append_utf8(out, ch == 0 ? U' ' : cp437_to_unicode(ch));
        }
        out += '\n';
    }
    return out;
}

}  // namespace

std::string text_dump(const TextScreen& t) {
    if (t.no_display) return no_display_dump(t);
    char header[160];
    std::snprintf(header, sizeof header,
                  "--- screen mode=%02X cursor=%d,%d shape=%04X pointer=%s beeps=%u\n", t.mode,
                  t.cursor_row, t.cursor_column, t.cursor_shape, pointer_field(t).c_str(), t.beeps);
    std::string out = header;
    // Written in place: each character takes at most 3 bytes of UTF-8, each cell 4 hex digits.
    const size_t start = out.size();
    out.resize(start + SCREEN_ROWS * (SCREEN_COLUMNS * 3 + 1) + HEX_BLOCK_BYTES);
    char* p = out.data() + start;
    for (int row = 0; row < SCREEN_ROWS; ++row) {
        for (int column = 0; column < SCREEN_COLUMNS; ++column) {
            const GlyphUtf8& glyph = cp437_glyph_utf8(t.characters[row][column]);
            std::memcpy(p, glyph.bytes, sizeof glyph.bytes);
            p += glyph.length;
        }
        *p++ = '\n';
    }
    for (int row = 0; row < SCREEN_ROWS; ++row) {
        for (int column = 0; column < SCREEN_COLUMNS; ++column) {
            p = put_hex2(p, t.characters[row][column]);
            p = put_hex2(p, t.attributes[row][column]);
        }
        *p++ = '\n';
    }
    out.resize(static_cast<size_t>(p - out.data()));
    return out;
}

std::string graphics_dump_header(uint8_t mode, int width, int height, const std::string& png_path) {
    char header[64];
    std::snprintf(header, sizeof header, "--- screen mode=%02X graphics=%dx%d png=", mode, width,
                  height);
    // The path is joined outside the fixed buffer, so its length cannot cut it short.
    return header + png_path + "\n";
}

}  // namespace platform
