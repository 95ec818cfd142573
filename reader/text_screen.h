// The 80 x 25 text screen the reader works on: modes, frame buffers and cell offsets.
#pragma once

#include <cstdint>

namespace reader {

constexpr uint8_t MODE_TEXT_COLOUR = 0x03;  // 80 x 25 colour text, frame buffer at B800h
constexpr uint8_t MODE_TEXT_MONO = 0x07;    // 80 x 25 monochrome text, frame buffer at B000h

constexpr uint16_t COLOUR_TEXT_SEGMENT = 0xB800;
constexpr uint16_t MONO_TEXT_SEGMENT = 0xB000;

constexpr uint16_t SCREEN_COLUMNS = 80;
constexpr uint16_t SCREEN_ROWS = 25;
constexpr uint16_t CELL_BYTES = 2;  // the CP437 character, then its TextAttribute
constexpr uint16_t ROW_BYTES = SCREEN_COLUMNS * CELL_BYTES;
constexpr uint16_t SCREEN_BYTES = SCREEN_ROWS * ROW_BYTES;
constexpr uint16_t LAST_ATTRIBUTE_OFFSET = SCREEN_BYTES - 1;  // row 24, column 79: 0F9Fh
constexpr uint16_t ATTRIBUTE_BYTE = 1;  // an attribute byte follows its character byte

constexpr uint8_t BLANK = 0x20;

constexpr uint16_t cell_offset_of(uint16_t row, uint16_t column) {
    return static_cast<uint16_t>(row * ROW_BYTES + column * CELL_BYTES);
}

}  // namespace reader
