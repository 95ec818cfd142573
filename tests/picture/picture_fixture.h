// Pictures for the tests: indexed images drawn in a few calls, their files written by the
// tools' writer, loaded by DOS into a test machine; and PNG reading for the dumps.
#pragma once

#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

#include "picture/display_flow.h"
#include "platform/dos/program_loader.h"
#include "tests/support/machine_fixture.h"
#include "tools/picture/picture_writer.h"

namespace picture_test {

using platform_test::Machine;
using tools::IndexedImage;
using tools::PictureFile;

inline void fill(IndexedImage& image, int x0, int y0, int w, int h, uint8_t v) {
    for (int y = y0; y < y0 + h && y < image.height; ++y)
        for (int x = x0; x < x0 + w && x < image.width; ++x)
            image.set(x, y, v);
}

// DOS loads the file into the machine, which then runs as that program; `tail` without the
// length byte and the carriage return.
inline void load_into(Machine& m, const PictureFile& file, const std::string& tail = "") {
    platform::LoadRequest request;
    request.dos_name = "C:\\PICTURE.EXE";
    std::vector<uint8_t>& t = request.command_tail;
    t.assign(tail.size() + 2, 0x0D);  // length byte, characters, carriage return
    t[0] = static_cast<uint8_t>(tail.size());
    std::copy(tail.begin(), tail.end(), t.begin() + 1);
    const platform::LoadResult loaded =
        platform::load_program(m.state(), tools::write_picture_file(file), request);
    if (loaded.error) throw std::runtime_error("load_program: " + loaded.reason);
    m.run_as(loaded.start);
}

struct Png {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    uint32_t at(int x, int y) const {
        const size_t i = (size_t(y) * width + x) * 3;
        return uint32_t{rgb[i]} << 16 | uint32_t{rgb[i + 1]} << 8 | rgb[i + 2];
    }
};

inline bool read_png(const std::string& path, Png* out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGB;
    out->width = static_cast<int>(image.width);
    out->height = static_cast<int>(image.height);
    out->rgb.assign(PNG_IMAGE_SIZE(image), 0);
    const bool ok = png_image_finish_read(&image, nullptr, out->rgb.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

}  // namespace picture_test
