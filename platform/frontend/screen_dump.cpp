#include "platform/frontend/screen_dump.h"

#include <cstdio>

#include "platform/codepage/cp437.h"

namespace platform {

namespace {

std::string hex2(unsigned v) {
    char buf[3];
    std::snprintf(buf, sizeof buf, "%02X", v & 0xFF);
    return buf;
}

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
    for (int row = 0; row < SCREEN_ROWS; ++row) {
        for (int column = 0; column < SCREEN_COLUMNS; ++column) {
            const uint8_t ch = t.characters[row][column];
            append_utf8(out, ch == 0 ? U' ' : cp437_to_unicode(ch));
        }
        out += '\n';
    }
    for (int row = 0; row < SCREEN_ROWS; ++row) {
        for (int column = 0; column < SCREEN_COLUMNS; ++column) {
            out += hex2(t.characters[row][column]);
            out += hex2(t.attributes[row][column]);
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
