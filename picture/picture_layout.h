// The self-displaying picture file as both builds of the display program read it: the entry
// jump, the PictureHeader, the palette, the display program's region and its stack, and the
// run-length-coded rows from the data start to the end of the file.
#pragma once

#include <cstdint>

namespace picture {

enum class StubBuild : uint8_t { Earlier, Later };  // picstub, picstub-svga

constexpr uint16_t PICTURE_MAGIC = 0xA7CE;
constexpr uint16_t FORMAT_WORD = 1;
constexpr uint16_t COMPRESSION_RLE = 2;
constexpr uint8_t RUN_MARKER = 0xC0;      // both top bits set: a run
constexpr uint8_t RUN_COUNT_MASK = 0x3F;  // its count, 1 to 63
constexpr uint8_t NEAR_JUMP = 0xE9;

constexpr uint16_t MZ_HEADER_BYTES = 0x40;  // image offset x lies at file offset x + 40h
constexpr uint16_t MZ_HEADER_PARAGRAPHS = 4;

// Image offsets of the entry jump, the PictureHeader fields and the palette.
namespace image_offset {
constexpr uint16_t ENTRY_JUMP = 0x00;
constexpr uint16_t MAGIC = 0x03;
constexpr uint16_t FORMAT_WORD = 0x05;
constexpr uint16_t STUB_WORD = 0x07;
constexpr uint16_t DATA_OFFSET = 0x09;
constexpr uint16_t WIDTH = 0x0B;
constexpr uint16_t HEIGHT = 0x0D;
constexpr uint16_t BYTES_PER_LINE = 0x0F;
constexpr uint16_t BITS_PER_PIXEL = 0x11;
constexpr uint16_t COMPRESSION = 0x13;
constexpr uint16_t RESERVED = 0x15;
constexpr uint16_t CREATOR_SIGNATURE = 0x1D;
constexpr uint16_t PALETTE = 0x36;
constexpr uint16_t PROGRAM_REGION = 0x336;  // the display program's bytes begin here
// What this display program keeps in its own region at run time (the file holds zeros there).
constexpr uint16_t FUNCTIONALITY_BUFFER = 0x340;  // 64 bytes for INT 10h AX=1B00h
constexpr uint16_t MESSAGE_BUFFER = 0x380;        // the "$"-ended text being printed
constexpr uint16_t MESSAGE_BUFFER_BYTES = 0x400;
}  // namespace image_offset

constexpr int RESERVED_BYTES = 8;
constexpr int CREATOR_SIGNATURE_BYTES = 25;
constexpr int PALETTE_ENTRIES = 256;
constexpr int PALETTE_ENTRY_BYTES = 3;
constexpr int FUNCTIONALITY_BUFFER_BYTES = 64;
constexpr uint16_t STACK_BYTES = 0x200;
constexpr uint16_t PARAGRAPH = 16;

// Where each build's pieces lie in the load image.
struct BuildLayout {
    uint16_t entry_displacement;  // of the entry jump
    uint16_t entry_offset;        // the display program's entry
    uint16_t code_end;            // E: the end of the display program
    uint16_t data_offset_base;    // C: the constant that the data start is computed from
    uint16_t stored_data_offset;  // what the picture-making product writes into the header
    uint16_t data_start;          // where the rows really begin: the end of the stack
    uint16_t stack_segment;       // initial SS, paragraphs from the image start
    uint16_t stub_word;
    const char* creator_signature;
};

constexpr BuildLayout EARLIER_LAYOUT = {
    0x079D, 0x07A0, 0x0D6E, 0x0F6E, 0x0F6E, 0x0F70, 0x00D7, 0, "Chromatelinkery 6.1"};
constexpr BuildLayout LATER_LAYOUT = {
    0x0E55, 0x0E58, 0x1A30, 0x1C30, 0x1C30, 0x1C30, 0x01A3, 2, "CLY/Windows 1.0f"};

constexpr const BuildLayout& build_layout(StubBuild build) {
    return build == StubBuild::Earlier ? EARLIER_LAYOUT : LATER_LAYOUT;
}

// The header as it stands at image offsets 03h-35h; the three depth fields compare signed.
struct PictureHeader {
    uint16_t magic = 0;
    uint16_t format_word = 0;
    uint16_t stub_word = 0;
    uint16_t data_offset = 0;
    uint16_t width = 0;
    int16_t height = 0;
    int16_t bytes_per_line = 0;
    int16_t bits_per_pixel = 0;
    uint16_t compression = 0;
};

struct PaletteEntry {
    uint8_t red = 0, green = 0, blue = 0;  // 8 bits each
};

}  // namespace picture
