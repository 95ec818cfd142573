// Writes self-displaying picture files in the layout that both builds of the display program
// read: MZ header, entry jump, PictureHeader, palette, the display program's region (zeros
// here), its stack, and the picture rows from the build's data start.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "picture/picture_layout.h"

namespace tools {

using picture::PaletteEntry;
using picture::PictureHeader;
using picture::StubBuild;

using Palette = std::array<PaletteEntry, picture::PALETTE_ENTRIES>;

// A picture as pixels: one palette index a pixel, row after row.
struct IndexedImage {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
    Palette palette{};

    uint8_t at(int x, int y) const { return pixels[size_t(y) * width + x]; }
    void set(int x, int y, uint8_t v) { pixels[size_t(y) * width + x] = v; }
};

IndexedImage blank_image(int width, int height, uint8_t fill = 0);

// Everything the file holds, the picture data already coded.
struct PictureFile {
    StubBuild build = StubBuild::Later;
    PictureHeader header;
    Palette palette{};
    std::vector<uint8_t> data;               // the rows, from the data start to the end of the file
    uint16_t min_extra_paragraphs = 0x0100;  // no rule: the display program needs none
};

// A header with the build's magic, format word, stub word and stored data offset.
PictureHeader default_header(StubBuild build);

// The .EXE bytes.
std::vector<uint8_t> write_picture_file(const PictureFile& file);

// Where the rows begin in the file.
inline size_t data_file_offset(StubBuild build) {
    return picture::MZ_HEADER_BYTES + picture::build_layout(build).data_start;
}

// One row coded: runs of equal bytes as (C0h + n, byte), n up to 63; single bytes of C0h and
// above as runs of 1; every other byte as itself.
std::vector<uint8_t> encode_rle_row(const std::vector<uint8_t>& row);

// The bytes of line y as the display program stores them: bits_per_pixel 1 one bit a pixel,
// 2-4 that many plane rows of (width + 7) / 8 bytes, above 4 one byte a pixel.
std::vector<uint8_t> line_rows(const IndexedImage& image, int bits_per_pixel, int y);

// The picture file of an image at a depth, run-length coded unless raw.
PictureFile make_picture(const IndexedImage& image, StubBuild build, int bits_per_pixel,
                         bool raw = false);

}  // namespace tools
