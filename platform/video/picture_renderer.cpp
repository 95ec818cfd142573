/*
 * Converts the emulated machine's display state into an RGB image and writes it as a PNG.
 * render_screen() picks one renderer: Hercules graphics first, then text, then the pixel layout of
 * the current video mode. Each renderer starts from a black image, works out where a pixel's bits
 * lie in memory, and turns them into a colour through a fixed palette, the attribute registers or
 * the DAC. The machine state is only read; write_screen_png() joins rendering and writing.
 */
#include "platform/video/picture_renderer.h"

#include <png.h>

#include <cstdio>
#include <numeric>

#include "platform/machine/display_scan.h"
#include "platform/machine/machine_state.h"
#include "platform/video/console_font.h"
#include "platform/video/hercules.h"
#include "platform/video/text_palette.h"
#include "platform/video/text_screen.h"
#include "platform/video/vga_mode_set.h"
#include "platform/video/vga_registers.h"
#include "platform/video/video_memory.h"
#include "platform/video/video_modes.h"

namespace platform {

namespace {

constexpr int TEXT_IMAGE_WIDTH = SCREEN_COLUMNS * FONT_WIDTH;
constexpr int TEXT_IMAGE_HEIGHT = SCREEN_ROWS * FONT_HEIGHT;
constexpr int UNDERLINE_ROW = 14;
constexpr uint32_t CGA_ODD_LINES = 0x2000;  // odd lines of the CGA modes start here
constexpr uint32_t CGA_MEMORY = uint32_t{COLOUR_TEXT_SEGMENT} << 4;
constexpr Rgb BLACK{0, 0, 0}, WHITE{0xFF, 0xFF, 0xFF};
constexpr Rgb HERCULES_LIT = WHITE;  // lit pixels of the monochrome display
// The CGA's 320 x 200 default colours: palette 1 at high intensity, black background.
constexpr Rgb CGA_PALETTE[4] = {{0, 0, 0}, {0x55, 0xFF, 0xFF}, {0xFF, 0x55, 0xFF}, WHITE};

RgbImage blank_image(int width, int height) {
    RgbImage image;
    image.width = width;
    image.height = height;
    image.pixels.assign(size_t(width) * height * 3, 0);
    return image;
}

// The caller keeps x and y inside the image; the offset is computed from them as they are.
void put_pixel(RgbImage& image, int x, int y, Rgb c) {
    const size_t at = (size_t(y) * image.width + x) * 3;
    image.pixels[at] = c.r;
    image.pixels[at + 1] = c.g;
    image.pixels[at + 2] = c.b;
}

// Repeating the top two bits at the bottom stretches the range fully: 63 becomes 252 | 3 = 255,
// and 42 becomes 168 | 2 = 170. A plain shift would leave white at 252.
uint8_t six_to_eight(uint8_t v) {
    v &= DAC_COMPONENT_MASK;
    return static_cast<uint8_t>((v << 2) | (v >> 4));
}

// The pixel mask is applied to the index before the lookup, so a cleared mask bit folds several
// indices onto one DAC entry.
DISPLAY_SCAN Rgb dac_colour(const VideoState& v, uint8_t index) {
    const uint8_t* c = v.dac.colours[index & v.dac.pixel_mask];
    return {six_to_eight(c[0]), six_to_eight(c[1]), six_to_eight(c[2])};
}

// These codes have to be known as blank, because without a font they would be drawn as blocks.
bool blank_character(uint8_t ch) {
    return ch == 0x00 || ch == ' ' || ch == 0xFF;
}

// One cell: the font's glyph, or without one a block of the foreground colour.
void draw_cell(RgbImage& image, int x0, int y0, int scale, uint8_t ch, const CellColours& c) {
    const ConsoleFont& font = console_font();
    const bool visible = !c.invisible && !blank_character(ch);
    for (int y = 0; y < FONT_HEIGHT; ++y) {
        uint8_t bits = 0;
        if (visible && font.loaded && font.has_glyph[ch]) {
            bits = font.rows[ch][y];
        } else if (visible) {
            // The block stands in for a single missing glyph as well as for a missing font. 3Ch
            // lights the middle four of the eight pixels, on rows 4 to 11.
            bits = (y >= 4 && y < 12) ? 0x3C : 0x00;
        }
        // The underline replaces the whole glyph row and does not depend on visible, so it runs on
        // under spaces.
        if (c.underline && y == UNDERLINE_ROW) bits = 0xFF;
        for (int x = 0; x < FONT_WIDTH; ++x) {
            const Rgb colour = (bits << x) & 0x80 ? c.foreground : c.background;
            // Only the width is scaled: a 40-column screen has scale 2, so its 40 x 8 x 2 pixels
            // fill the same 640 as 80 columns do.
            for (int k = 0; k < scale; ++k)
                put_pixel(image, x0 + x * scale + k, y0 + y, colour);
        }
    }
}

RgbImage render_text(const TextScreen& t) {
    RgbImage image = blank_image(TEXT_IMAGE_WIDTH, TEXT_IMAGE_HEIGHT);
    // Without a video signal the picture keeps its full size and stays black.
    if (!t.signal_on) return image;
    const int scale = SCREEN_COLUMNS / t.columns;
    for (int row = 0; row < SCREEN_ROWS; ++row) {
        for (int column = 0; column < t.columns; ++column) {
            const CellColours c = cell_colours(t.attributes[row][column], t.monochrome);
            draw_cell(image, column * FONT_WIDTH * scale, row * FONT_HEIGHT, scale,
                      t.characters[row][column], c);
        }
    }
    return image;
}

uint32_t cga_line_address(int y, uint16_t bytes_per_line) {
    return CGA_MEMORY + (y & 1) * CGA_ODD_LINES + uint32_t(y >> 1) * bytes_per_line;
}

DISPLAY_SCAN RgbImage render_cga(const MachineState& s, const VideoMode& m) {
    RgbImage image = blank_image(m.width, m.height);
    const bool two_colour = m.layout == PixelLayout::Cga2Colour;
    for (int y = 0; y < m.height; ++y) {
        const uint32_t line = cga_line_address(y, m.bytes_per_line);
        for (int x = 0; x < m.width; ++x) {
            const uint8_t byte = s.memory[line + (two_colour ? x / 8 : x / 4)];
            if (two_colour) {
                put_pixel(image, x, y, (byte << (x & 7)) & 0x80 ? WHITE : BLACK);
            } else {
                // The leftmost pixel is in the highest two bits: x AND 3 = 0 shifts by 6, and 3
                // shifts by 0.
                put_pixel(image, x, y, CGA_PALETTE[(byte >> (6 - 2 * (x & 3))) & 3]);
            }
        }
    }
    return image;
}

// A 16-colour pixel through the palette registers, and on a VGA through the DAC.
DISPLAY_SCAN Rgb planar_colour(const MachineState& s, uint8_t pixel) {
    const VideoState& v = s.video;
    const uint8_t* attr = v.attribute.regs;
    // A plane that is switched off contributes a 0 bit: pixel 0Fh with plane enable 07h uses
    // palette register 7.
    const uint8_t palette = attr[pixel & attr[ATTR_PLANE_ENABLE] & 0x0F];
    // On an EGA the palette register gives the colour directly, and the DAC is not consulted.
    if (s.config.adapter == AdapterKind::Ega) {
        uint8_t rgb[3];
        ega_colour_components(palette, rgb);
        return {six_to_eight(rgb[0]), six_to_eight(rgb[1]), six_to_eight(rgb[2])};
    }
    const uint8_t select = attr[ATTR_COLOUR_SELECT];
    uint8_t index = palette & 0x3F;
    // With P54S set, bits 0-1 of the colour select replace bits 4-5 of the palette value; its bits
    // 2-3 become index bits 6-7 either way. Palette 3Fh with select 05h gives 1Fh here and 5Fh
    // after the next step.
    if (attr[ATTR_MODE_CONTROL] & ATTR_P54S)
        index = static_cast<uint8_t>((palette & 0x0F) | ((select & 0x03) << 4));
    index = static_cast<uint8_t>(index | ((select & 0x0C) << 4));
    return dac_colour(v, index);
}

DISPLAY_SCAN RgbImage render_planar(const MachineState& s, const VideoMode& m) {
    RgbImage image = blank_image(m.width, m.height);
    // The registers do not change during the rendering, so the 16 colours are worked out once and
    // not for each pixel.
    Rgb colours[16];
    for (int i = 0; i < 16; ++i)
        colours[i] = planar_colour(s, static_cast<uint8_t>(i));
    const uint8_t* memory = s.video.memory;
    for (int y = 0; y < m.height; ++y) {
        for (int x = 0; x < m.width; ++x) {
            const uint32_t offset = uint32_t(y) * m.bytes_per_line + x / 8;
            // Bit 7 is the leftmost pixel: x = 10 is bit 5 of the line's second byte. Plane p then
            // supplies bit p of the colour number.
            const int bit = 7 - (x & 7);
            uint8_t pixel = 0;
            for (int p = 0; p < PLANE_COUNT; ++p)
                pixel |= static_cast<uint8_t>(((memory[p * PLANE_BYTES + offset] >> bit) & 1) << p);
            put_pixel(image, x, y, colours[pixel]);
        }
    }
    return image;
}

// One byte is one pixel here. The modulo wraps an address past the end of video memory back to its
// start, which keeps the read inside the array.
DISPLAY_SCAN RgbImage render_linear(const MachineState& s, const VideoMode& m) {
    RgbImage image = blank_image(m.width, m.height);
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x)
            put_pixel(
                image, x, y,
                dac_colour(
                    s.video,
                    s.video.memory[(uint32_t(y) * m.bytes_per_line + x) % VIDEO_MEMORY_BYTES]));
    return image;
}

DISPLAY_SCAN RgbImage render_hercules(const MachineState& s) {
    RgbImage image = blank_image(HERCULES_WIDTH, HERCULES_HEIGHT);
    const uint32_t page = hercules_shown_page(s);
    for (int y = 0; y < HERCULES_HEIGHT; ++y) {
        const uint32_t line =
            page + (y & 3) * HERCULES_BANK_BYTES + uint32_t(y >> 2) * HERCULES_BYTES_PER_LINE;
        for (int x = 0; x < HERCULES_WIDTH; ++x)
            put_pixel(image, x, y,
                      (s.memory[line + x / 8] << (x & 7)) & 0x80 ? HERCULES_LIT : BLACK);
    }
    return image;
}

}  // namespace

DISPLAY_SCAN RgbImage render_screen(const MachineState& state) {
    // This has to come before the mode lookup, which goes by the BIOS mode number and does not see
    // the card's registers.
    if (hercules_graphics_shown(state)) return render_hercules(state);
    const TextScreen t = capture_text_screen(state);
    if (t.text) return render_text(t);
    const auto mode = find_video_mode(state.config.adapter, t.mode, state.config.svga);
    if (!mode) return render_text(t);
    switch (mode->layout) {
        case PixelLayout::Cga2Colour:
        case PixelLayout::Cga4Colour:
            return render_cga(state, *mode);
        case PixelLayout::Planar:
            return render_planar(state, *mode);
        case PixelLayout::Linear256:
            return render_linear(state, *mode);
        default:
            return render_text(t);
    }
}

PixelAspect display_pixel_aspect(int width, int height) {
    // Also keeps the divisor below from being 0, as gcd(0, 0) would be.
    if (width <= 0 || height <= 0) return {1, 1};
    // The monitor shows every mode 4 wide by 3 high: width / 4 pixels per unit across,
    // height / 3 down.
    const uint64_t across = uint64_t(width) * DISPLAY_ASPECT_HEIGHT;
    const uint64_t down = uint64_t(height) * DISPLAY_ASPECT_WIDTH;
    const uint64_t common = std::gcd(across, down);
    // For the Hercules picture, 720 x 3 = 2160 and 348 x 4 = 1392 share the factor 48, which gives
    // 45:29.
    return {static_cast<uint32_t>(across / common), static_cast<uint32_t>(down / common)};
}

bool write_png(const RgbImage& image, const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // setjmp returns 0 when first called. A libpng error in a later call jumps back here with a
    // nonzero value, so this branch cleans up after failed setup and failed writing alike. A
    // partly written file stays on disk.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
                 static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // The pixels' proportions only (no unit): a viewer shows the picture as the monitor did.
    const PixelAspect aspect = display_pixel_aspect(image.width, image.height);
    png_set_pHYs(png, info, aspect.x, aspect.y, PNG_RESOLUTION_UNKNOWN);
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y) {
        png_write_row(png, &image.pixels[size_t(y) * image.width * 3]);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered data may reach the disk only at the close, so a failure here counts as a failed
    // write.
    return std::fclose(f) == 0;
}

PictureSize write_screen_png(const MachineState& state, const std::string& path) {
    const RgbImage image = render_screen(state);
    if (!write_png(image, path)) return {};
    return {image.width, image.height};
}

}  // namespace platform
