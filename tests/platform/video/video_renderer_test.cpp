// The displayed image: each graphics mode from its memory through its colours, Hercules
// graphics, and text cells drawn with the console font or, without one, as blocks.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/video/console_font.h"
#include "platform/video/hercules.h"
#include "platform/video/picture_renderer.h"
#include "platform/video/text_screen.h"
#include "platform/video/vga_registers.h"
#include "tests/support/machine_fixture.h"

namespace platform_test {
namespace {

// Packs the three bytes of a pixel as RRGGBBh, the form the expected colours are written in. The
// rows follow each other without padding; x and y must lie inside the image.
uint32_t pixel(const platform::RgbImage& image, int x, int y) {
    const size_t i = (size_t(y) * image.width + x) * 3;
    return uint32_t{image.pixels[i]} << 16 | uint32_t{image.pixels[i + 1]} << 8 |
           image.pixels[i + 2];
}

void set_mode(Machine& m, uint8_t mode) {
    m.intr(0x10, ax_call(mode));
}

TEST(VideoRenderer, PlanarPixelsGoThroughThePaletteRegistersAndTheDac) {
    Machine m;
    set_mode(m, 0x12);
    uint8_t* planes = m.state().video.memory;
    planes[0] = 0x80;                       // pixel 0: value 1
    planes[0x10000 + 80] = 0x40;            // line 1, pixel 1: value 2
    planes[2 * 0x10000 + 79] = 0x01;        // line 0, pixel 639: value 4
    planes[3 * 0x10000 + 479 * 80] = 0x80;  // the last line: value 8
    // Sends value 8 to DAC entry 3Fh, which is white, so the last line's pixel proves that the
    // palette register is used.
    m.state().video.attribute.regs[8] = 0x3F;
    platform::RgbImage image = platform::render_screen(m.state());
    ASSERT_EQ(image.width, 640);
    ASSERT_EQ(image.height, 480);
    EXPECT_EQ(pixel(image, 0, 0), 0x0000AAu);
    EXPECT_EQ(pixel(image, 1, 1), 0x00AA00u);
    EXPECT_EQ(pixel(image, 639, 0), 0xAA0000u);
    EXPECT_EQ(pixel(image, 0, 479), 0xFFFFFFu);
    EXPECT_EQ(pixel(image, 2, 0), 0x000000u);
    m.state().video.dac.colours[1][1] = 0x20;  // the palette register names DAC entry 1
    // Six-bit components come out widened to eight: green 20h shows as 82h, and the blue 2Ah as
    // AAh.
    EXPECT_EQ(pixel(platform::render_screen(m.state()), 0, 0), 0x0082AAu);
    // An EGA has no DAC: the palette register's six bits are the colour.
    Machine ega({"--adapter=ega"});
    set_mode(ega, 0x10);
    ega.state().video.memory[0] = 0x80;
    ega.state().video.attribute.regs[1] = 0x25;
    image = platform::render_screen(ega.state());
    EXPECT_EQ(image.height, 350);
    // 25h is 100101 in binary. Red has both its bits, 5 and 2, and gives FFh; blue has bit 0 alone
    // and gives AAh; green has none.
    EXPECT_EQ(pixel(image, 0, 0), 0xFF00AAu);
}

TEST(VideoRenderer, ByteAPixelModesGoThroughTheDacAndItsPixelMask) {
    Machine m({"--adapter=vga", "--svga=trident"});
    for (const uint8_t mode : {0x13, 0x5D}) {
        set_mode(m, mode);
        auto& v = m.state().video;
        const int width = mode == 0x13 ? 320 : 640, height = mode == 0x13 ? 200 : 480;
        // The last pixel of the screen. In mode 5Dh that is offset 307199, beyond the 64 KiB that
        // a window shows, so the image has to come from the whole video memory.
        v.memory[size_t(width) * (height - 1) + width - 1] = 0x81;
        const uint8_t red[3] = {0x3F, 0, 0}, blue[3] = {0, 0, 0x3F};
        // Set after the mode set, which loads default colours over the entries.
        std::copy(red, red + 3, v.dac.colours[0x81]);
        std::copy(blue, blue + 3, v.dac.colours[0x01]);
        platform::RgbImage image = platform::render_screen(m.state());
        ASSERT_EQ(image.width, width);
        EXPECT_EQ(pixel(image, width - 1, height - 1), 0xFF0000u) << int{mode};
        // The mask turns value 81h into 01h, so the blue entry is shown. The next round's mode set
        // has to open the mask again, or its first check would see blue instead of red.
        m.pc().out8(platform::DAC_PIXEL_MASK_PORT, 0x0F);
        image = platform::render_screen(m.state());
        EXPECT_EQ(pixel(image, width - 1, height - 1), 0x0000FFu) << int{mode};
    }
}

TEST(VideoRenderer, CgaAndHerculesGraphicsInterleaveTheirLines) {
    Machine cga({"--adapter=cga"});
    set_mode(cga, 0x06);
    // The odd lines start at offset 2000h, and 80h is the leftmost pixel.
    cga.pc().write8(0xB800, 0x2000, 0x80);  // line 1, pixel 0
    platform::RgbImage image = platform::render_screen(cga.state());
    EXPECT_EQ(image.height, 200);
    EXPECT_EQ(pixel(image, 0, 1), 0xFFFFFFu);
    EXPECT_EQ(pixel(image, 0, 0), 0x000000u);

    Machine herc({"--adapter=hercules"});
    herc.pc().write8(0xB000, 0x2000 + 90, 0x01);  // line 5, pixel 7
    EXPECT_TRUE(platform::capture_text_screen(herc.state()).text);
    // Asks for graphics in bit 1, with the display on in bit 3. The card stays in text until the
    // configuration port allows graphics.
    herc.pc().out8(0x3B8, 0x0A);
    EXPECT_TRUE(platform::capture_text_screen(herc.state()).text) << "graphics not allowed";
    herc.pc().out8(platform::HERCULES_CONFIG_PORT, 0x01);
    // The mode port is not written again: the earlier request takes effect as soon as graphics is
    // allowed.
    EXPECT_FALSE(platform::capture_text_screen(herc.state()).text);
    image = platform::render_screen(herc.state());
    ASSERT_EQ(image.width, 720);
    ASSERT_EQ(image.height, 348);
    EXPECT_EQ(pixel(image, 7, 5), 0xFFFFFFu);
    EXPECT_EQ(pixel(image, 6, 5), 0x000000u);
}

TEST(VideoRenderer, TextCellsShowTheirColoursWithOrWithoutAFont) {
    Machine m;
    Pc& pc = m.pc();
    // The character is in the low byte and the attribute in the high one: DBh, with foreground 0Eh
    // on background 1.
    pc.write16(0xB800, 0, 0x1EDB);               // a full block, yellow on blue
    pc.write16(0xB800, 2, 0x4F20);               // a blank, on red
    pc.write16(0xB800, 24 * 160 + 158, 0x0741);  // "A" in the last cell
    const platform::RgbImage image = platform::render_screen(m.state());
    ASSERT_EQ(image.width, 640);
    ASSERT_EQ(image.height, 400);
    EXPECT_EQ(pixel(image, 3, 8), 0xFFFF55u) << "the block's middle is foreground";
    EXPECT_EQ(pixel(image, 8 + 3, 8), 0xAA0000u);
    // The bottom-right pixel of the second cell: a blank shows its background over the whole 8 x
    // 16 cell.
    EXPECT_EQ(pixel(image, 8 + 7, 15), 0xAA0000u);
    EXPECT_EQ(pixel(image, 639, 399), 0x000000u) << "the bottom-right corner of an A";
    // Forty columns: each cell twice as wide.
    set_mode(m, 0x01);
    pc.write16(0xB800, 2, 0x4F20);
    // The second cell now covers columns 16 to 31, so this is its last column. At the old width
    // the point would belong to the fourth cell.
    EXPECT_EQ(pixel(platform::render_screen(m.state()), 16 + 15, 8), 0xAA0000u);
}

TEST(VideoRenderer, AConsoleFontIsReadWhenItIsThere) {
    const platform::ConsoleFont& font = platform::console_font();
    // The font comes from the system the tests run on, so its absence is no failure; text is then
    // drawn as blocks.
    if (!font.loaded) GTEST_SKIP() << "no 8 x 16 console font installed";
    EXPECT_TRUE(font.has_glyph['A']);
    uint8_t ink = 0;
    // Gathers the rows of the glyph into one byte, which stays 0 just when the glyph is blank.
    for (const uint8_t row : font.rows['A'])
        ink |= row;
    EXPECT_NE(ink, 0);
    for (const uint8_t row : font.rows[' '])
        EXPECT_EQ(row, 0);
    // A file that cannot be opened gives a font marked as not loaded.
    EXPECT_FALSE(platform::read_console_font("/nonexistent/font.psf.gz").loaded);
}

// Every size the renderer writes is shown 4:3, as on the PC's monitor: pixels per unit across
// and down are width * 3 : height * 4 in lowest terms.
TEST(VideoRenderer, PixelAspectShowsEveryModeAtFourToThree) {
    struct AspectCase {
        int width, height;
        platform::PixelAspect aspect;
    };
    // 640 x 350 gives 1920 : 1400, in lowest terms 48 : 35, and 720 x 348 gives 2160 : 1392, or 45
    // : 29. An empty image has no ratio to reduce and gets 1 : 1.
    const AspectCase cases[] = {
        {640, 480, {1, 1}},  {800, 600, {1, 1}},   {1024, 768, {1, 1}},
        {640, 400, {6, 5}},  {320, 200, {6, 5}},   {640, 350, {48, 35}},
        {640, 200, {12, 5}}, {720, 348, {45, 29}}, {0, 0, {1, 1}},
    };
    for (const AspectCase& c : cases) {
        const platform::PixelAspect a = platform::display_pixel_aspect(c.width, c.height);
        EXPECT_EQ(a, c.aspect) << c.width << "x" << c.height << ": " << a.x << ":" << a.y;
    }
}

// The pHYs chunk of a written PNG: x and y pixels per unit, no unit.
struct PngAspect {
    png_uint_32 x = 0, y = 0;
    // Neither of PNG's unit codes, so a file without the chunk cannot pass the unit check by its
    // default.
    int unit = -1;
    bool found = false;
};

PngAspect read_png_aspect(const std::string& path) {
    PngAspect a;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return a;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back here with a non-zero value. The block is then
    // skipped, found stays false, and the structures and the file are still released below.
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, f);
        // Reads up to the image data, which is far enough, because pHYs has to come before it.
        png_read_info(png, info);
        a.found = png_get_pHYs(png, info, &a.x, &a.y, &a.unit) != 0;
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return a;
}

TEST(VideoRenderer, PngDumpsCarryTheirModesAspect) {
    struct ModeCase {
        std::vector<std::string> options;
        uint8_t mode;
        png_uint_32 x, y;
    };
    const ModeCase cases[] = {
        {{}, 0x03, 6, 5},  // text: 640 x 400
        {{}, 0x12, 1, 1},
        {{}, 0x13, 6, 5},
        {{"--adapter=ega"}, 0x10, 48, 35},
        {{"--adapter=cga"}, 0x06, 12, 5},
    };
    // The process id keeps test processes that run at the same time from writing to one file.
    const std::string path = ::testing::TempDir() + "aspect_" + std::to_string(getpid()) + ".png";
    for (const ModeCase& c : cases) {
        Machine m(c.options);
        set_mode(m, c.mode);
        // A width of 0 means that no picture was written. The test stops there rather than read
        // the previous mode's file, since the modes share one path.
        ASSERT_NE(platform::write_screen_png(m.state(), path).width, 0);
        const PngAspect a = read_png_aspect(path);
        EXPECT_TRUE(a.found) << int(c.mode);
        EXPECT_EQ(a.x, c.x) << int(c.mode);
        EXPECT_EQ(a.y, c.y) << int(c.mode);
        EXPECT_EQ(a.unit, PNG_RESOLUTION_UNKNOWN) << int(c.mode);
    }
    std::remove(path.c_str());
}

}  // namespace
}  // namespace platform_test
