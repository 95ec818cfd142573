#include "platform/frontend/screen_dump.h"

#include <cstdio>

#include "platform/codepage/cp437.h"

namespace platform {

namespace {

constexpr char HEX_DIGITS[] = "0123456789ABCDEF";

// A byte as two upper-case hex digits, written straight into the dump.
void append_hex2(std::string& out, uint8_t v) {
    out += HEX_DIGITS[v >> 4];
    out += HEX_DIGITS[v & 0x0F];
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
    // Each character takes at most 3 bytes of UTF-8.
    out.reserve(out.size() + SCREEN_ROWS * (SCREEN_COLUMNS * 3 + 1) + HEX_BLOCK_BYTES);
    for (int row = 0; row < SCREEN_ROWS; ++row) {
        for (int column = 0; column < SCREEN_COLUMNS; ++column) {
            const uint8_t ch = t.characters[row][column];
            append_utf8(out, ch == 0 ? U' ' : cp437_to_unicode(ch));
        }
        out += '\n';
    }
    for (int row = 0; row < SCREEN_ROWS; ++row) {
        for (int column = 0; column < SCREEN_COLUMNS; ++column) {
            append_hex2(out, t.characters[row][column]);
            append_hex2(out, t.attributes[row][column]);
        }
        out += '\n';
    }
    return out;
}

std::string graphics_dump_header(uint8_t mode, int width, int height, const std::string& png_path) {
    char header[64];
    std::snprintf(header, sizeof header, "--- screen mode=%02X graphics=%dx%d png=", mode, width,
                  height);
    return header + png_path + "\n";
}

}  // namespace platform
