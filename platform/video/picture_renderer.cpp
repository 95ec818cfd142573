#include "platform/video/picture_renderer.h"

#include <png.h>

#include <cstdio>

#include "platform/video/text_palette.h"
#include "platform/video/text_screen.h"

namespace platform {

namespace {

constexpr int CELL_WIDTH = 8, CELL_HEIGHT = 16;

void fill_cell(RgbImage& image, int row, int column, Rgb colour) {
    for (int y = 0; y < CELL_HEIGHT; ++y) {
        for (int x = 0; x < CELL_WIDTH; ++x) {
            const size_t at =
                (size_t(row * CELL_HEIGHT + y) * image.width + column * CELL_WIDTH + x) * 3;
            image.pixels[at] = colour.r;
            image.pixels[at + 1] = colour.g;
            image.pixels[at + 2] = colour.b;
        }
    }
}

// Text without a font: each cell in its background, with a block of its foreground colour
// where the cell holds a visible character.
RgbImage render_text(const TextScreen& t) {
    RgbImage image;
    image.width = SCREEN_COLUMNS * CELL_WIDTH;
    image.height = SCREEN_ROWS * CELL_HEIGHT;
    image.pixels.assign(size_t(image.width) * image.height * 3, 0);
    for (int row = 0; row < SCREEN_ROWS; ++row) {
        for (int column = 0; column < SCREEN_COLUMNS; ++column) {
            const CellColours c = cell_colours(t.attributes[row][column], t.monochrome);
            fill_cell(image, row, column, c.background);
            const uint8_t ch = t.characters[row][column];
            if (ch != 0 && ch != ' ' && ch != 0xFF && !c.invisible) {
                for (int y = 4; y < 12; ++y) {
                    for (int x = 2; x < 6; ++x) {
                        const size_t at = (size_t(row * CELL_HEIGHT + y) * image.width +
                                           column * CELL_WIDTH + x) *
                                          3;
                        image.pixels[at] = c.foreground.r;
                        image.pixels[at + 1] = c.foreground.g;
                        image.pixels[at + 2] = c.foreground.b;
                    }
                }
            }
        }
    }
    return image;
}

}  // namespace

RgbImage render_screen(const MachineState& state) {
    const TextScreen t = capture_text_screen(state);
    if (t.text) return render_text(t);
    RgbImage image;
    image.width = 640;
    image.height = 480;
    image.pixels.assign(size_t(image.width) * image.height * 3, 0);
    return image;
}

bool write_png(const RgbImage& image, const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
                 static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y) {
        png_write_row(png, &image.pixels[size_t(y) * image.width * 3]);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0;
}

PictureSize write_screen_png(const MachineState& state, const std::string& path) {
    const RgbImage image = render_screen(state);
    if (!write_png(image, path)) return {};
    return {image.width, image.height};
}

}  // namespace platform
