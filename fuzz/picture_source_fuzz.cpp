// mkpicture's inputs on any bytes: a PPM or PGM image or a picture description, then the picture
// file written from it. The first byte picks the depth and the coding. What is written is a
// picture that DOS loads and that runs under the build it was written for.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/support/in_process.h"
#include "platform/dos/exe_header.h"
#include "platform/dos/image_kind.h"
#include "tools/picture/picture_source.h"
#include "tools/picture/picture_writer.h"

namespace {

constexpr int DEPTHS[] = {1, 2, 3, 4, 8};
// Pictures larger than a screen take long to code and find nothing new.
constexpr size_t MAX_PIXELS = 1024 * 768;

[[noreturn]] void broken(const std::string& what) {
    std::fprintf(stderr, "picture source: %s\n", what.c_str());
    std::abort();
}

void check_written(const tools::PictureFile& picture) {
    const std::vector<uint8_t> file = tools::write_picture_file(picture);
    platform::ExeHeader header;
    std::string reason;
    if (!platform::parse_exe_header(file, &header, &reason)) broken("written file: " + reason);
    const platform::ImageKind expected = picture.build == tools::StubBuild::Earlier
                                             ? platform::ImageKind::PictureEarlier
                                             : platform::ImageKind::PictureLater;
    if (platform::classify_image(file, "") != expected)
        broken("a written picture is not taken for its build");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t choice = data[0];
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const bool raw = choice & 0x08;
    const tools::StubBuild build =
        choice & 0x10 ? tools::StubBuild::Earlier : tools::StubBuild::Later;
    std::string reason;
    if (bytes.size() >= 2 && bytes[0] == 'P') {
        tools::RgbPicture rgb;
        if (!tools::read_pnm(bytes, &rgb, &reason)) return 0;
        if (rgb.rgb.size() != size_t(rgb.width) * size_t(rgb.height) * 3) broken("PNM size");
        if (size_t(rgb.width) * size_t(rgb.height) > MAX_PIXELS) return 0;
        const int bits = DEPTHS[choice % 5];
        check_written(tools::make_picture(tools::quantise(rgb, bits), build, bits, raw));
        return 0;
    }
    tools::PictureDescription description;
    if (!tools::parse_picture_description(bytes, fuzz::EMPTY_DRIVE, &description, &reason))
        return 0;
    const tools::IndexedImage& image = description.image;
    if (image.pixels.size() != size_t(image.width) * size_t(image.height)) broken("image size");
    if (image.pixels.size() > MAX_PIXELS) return 0;
    check_written(tools::make_picture(image, description.build, description.bits_per_pixel,
                                      description.raw || raw));
    return 0;
}
