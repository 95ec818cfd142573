/*
 * Turns an indexed image into the bytes of an .EXE that carries its own picture. The image is
 * first cut line by line into packed pixels or bit planes, each piece is run-length coded unless
 * raw data is wanted, and the result is gathered in a PictureFile with a matching header. A second
 * step lays that PictureFile out as MZ header, load image and picture data. The build's layout
 * drives both steps, so header, offsets and data must come from the same build.
 */
#include "tools/picture/picture_writer.h"

#include <algorithm>
#include <cstring>

#include "platform/dos/exe_header.h"
#include "platform/machine/byte_order.h"

namespace tools {

namespace {

namespace at = picture::image_offset;

// DOS reads FFFFh in this field as a request for the largest free block of memory.
constexpr uint16_t MAX_EXTRA_PARAGRAPHS = 0xFFFF;
constexpr uint16_t RELOCATION_TABLE_OFFSET = 0x0040;
// A longer run would spill out of the count bits into the marker bits.
constexpr int MAX_RUN = picture::RUN_COUNT_MASK;

void put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
    platform::put_le16(&b[at], v);
}

// file_bytes is the size of the whole file, this header included, so the caller must have added up
// all parts first.
std::vector<uint8_t> mz_header(const PictureFile& f, size_t file_bytes) {
    const picture::BuildLayout& l = picture::build_layout(f.build);
    platform::ExeHeader h;
    h.header_paragraphs = picture::MZ_HEADER_PARAGRAPHS;
    h.min_extra_paragraphs = f.min_extra_paragraphs;
    h.max_extra_paragraphs = MAX_EXTRA_PARAGRAPHS;
    h.initial_ss = l.stack_segment;
    h.initial_sp = picture::STACK_BYTES;
    h.relocation_table_offset = RELOCATION_TABLE_OFFSET;
    platform::set_exe_file_bytes(h, static_cast<uint32_t>(file_bytes));
    std::vector<uint8_t> header(picture::MZ_HEADER_BYTES, 0);
    platform::write_exe_header(h, header);
    return header;
}

}  // namespace

IndexedImage blank_image(int width, int height, uint8_t fill) {
    IndexedImage image;
    image.width = width;
    image.height = height;
    image.pixels.assign(size_t(width) * height, fill);
    return image;
}

// Size, depth and bytes per line are left for the caller to set; make_picture also replaces the
// compression when the data is raw.
PictureHeader default_header(StubBuild build) {
    const picture::BuildLayout& l = picture::build_layout(build);
    PictureHeader h;
    h.magic = picture::PICTURE_MAGIC;
    h.format_word = picture::FORMAT_WORD;
    h.stub_word = l.stub_word;
    h.data_offset = l.stored_data_offset;
    h.compression = picture::COMPRESSION_RLE;
    return h;
}

// Writes header fields and data as they are given, without checking that they agree; make_picture
// sets both from one image.
std::vector<uint8_t> write_picture_file(const PictureFile& f) {
    const picture::BuildLayout& l = picture::build_layout(f.build);
    // Starts as zeros, so whatever is not set below stays zero up to data_start, where the rows
    // follow.
    std::vector<uint8_t> image(l.data_start, 0);
    image[at::ENTRY_JUMP] = picture::NEAR_JUMP;
    // The displacement counts from the end of the three-byte jump, not from its start.
    put16(image, at::ENTRY_JUMP + 1, l.entry_displacement);
    const PictureHeader& h = f.header;
    put16(image, at::MAGIC, h.magic);
    put16(image, at::FORMAT_WORD, h.format_word);
    put16(image, at::STUB_WORD, h.stub_word);
    put16(image, at::DATA_OFFSET, h.data_offset);
    put16(image, at::WIDTH, h.width);
    put16(image, at::HEIGHT, static_cast<uint16_t>(h.height));
    put16(image, at::BYTES_PER_LINE, static_cast<uint16_t>(h.bytes_per_line));
    put16(image, at::BITS_PER_PIXEL, static_cast<uint16_t>(h.bits_per_pixel));
    put16(image, at::COMPRESSION, h.compression);
    // A longer signature is cut to the field; a shorter one leaves zeros behind it.
    const size_t signature =
        std::min<size_t>(std::strlen(l.creator_signature), picture::CREATOR_SIGNATURE_BYTES);
    std::memcpy(&image[at::CREATOR_SIGNATURE], l.creator_signature, signature);
    for (int i = 0; i < picture::PALETTE_ENTRIES; ++i) {
        uint8_t* e = &image[at::PALETTE + i * picture::PALETTE_ENTRY_BYTES];
        e[0] = f.palette[i].red;
        e[1] = f.palette[i].green;
        e[2] = f.palette[i].blue;
    }
    const size_t total = picture::MZ_HEADER_BYTES + image.size() + f.data.size();
    const std::vector<uint8_t> header = mz_header(f, total);
    std::vector<uint8_t> file(total);
    std::copy(header.begin(), header.end(), file.begin());
    std::copy(image.begin(), image.end(), file.begin() + long(header.size()));
    std::copy(f.data.begin(), f.data.end(), file.begin() + long(header.size() + image.size()));
    return file;
}

// With a limit of 63, the row 05 05 05 C1 07 becomes C3 05 C1 C1 07, and 100 equal bytes become
// two runs, of 63 and 37.
std::vector<uint8_t> encode_rle_row(const std::vector<uint8_t>& row) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i < row.size();) {
        const uint8_t v = row[i];
        size_t n = 1;
        while (i + n < row.size() && row[i + n] == v && n < size_t(MAX_RUN))
            ++n;
        // A lone byte with both marker bits set would read as a run count, so it takes the
        // two-byte form.
        if (n == 1 && (v & picture::RUN_MARKER) != picture::RUN_MARKER) {
            out.push_back(v);
        } else {
            out.push_back(static_cast<uint8_t>(picture::RUN_MARKER | n));
            out.push_back(v);
        }
        i += n;
    }
    return out;
}

std::vector<uint8_t> line_rows(const IndexedImage& image, int bits, int y) {
    std::vector<uint8_t> out;
    const int w = image.width;
    if (bits > 4) {
        out.assign(&image.pixels[size_t(y) * w], &image.pixels[size_t(y) * w] + w);
        return out;
    }
    const int row_bytes = (w + 7) / 8;
    const int planes = bits == 1 ? 1 : bits;
    out.assign(size_t(row_bytes) * planes, 0);
    for (int p = 0; p < planes; ++p)
        for (int x = 0; x < w; ++x)
            if ((image.at(x, y) >> p) & 1)
                out[size_t(p) * row_bytes + x / 8] |= static_cast<uint8_t>(0x80 >> (x & 7));
    return out;
}

PictureFile make_picture(const IndexedImage& image, StubBuild build, int bits, bool raw) {
    PictureFile f;
    f.build = build;
    f.header = default_header(build);
    f.header.width = static_cast<uint16_t>(image.width);
    f.header.height = static_cast<int16_t>(image.height);
    f.header.bits_per_pixel = static_cast<int16_t>(bits);
    // This counts one plane row, not all planes: width 10 gives 2 at 4 bits and 10 at 8 bits.
    f.header.bytes_per_line = static_cast<int16_t>(bits > 4 ? image.width : (image.width + 7) / 8);
    f.header.compression = raw ? 0 : picture::COMPRESSION_RLE;
    f.palette = image.palette;
    const int row_bytes = (image.width + 7) / 8;
    for (int y = 0; y < image.height; ++y) {
        const std::vector<uint8_t> rows = line_rows(image, bits, y);
        if (raw) {
            f.data.insert(f.data.end(), rows.begin(), rows.end());
            continue;
        }
        // Each plane row is coded by itself.
        const size_t piece = bits > 4 ? rows.size() : size_t(row_bytes);
        // No run crosses from one plane row or line into the next, even where the bytes on both
        // sides are equal.
        for (size_t start = 0; start < rows.size(); start += piece) {
            const std::vector<uint8_t> one(rows.begin() + long(start),
                                           rows.begin() + long(start + piece));
            const std::vector<uint8_t> coded = encode_rle_row(one);
            f.data.insert(f.data.end(), coded.begin(), coded.end());
        }
    }
    return f;
}

}  // namespace tools
