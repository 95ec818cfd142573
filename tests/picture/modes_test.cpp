// set_picture_mode: which adapter shows which depth, the row tables, the colours, and the
// Hercules set-up and text restore.
#include <gtest/gtest.h>

#include "picture/picture_modes.h"
#include "platform/machine/bios_data_area.h"
#include "platform/video/hercules.h"
#include "tests/picture/picture_fixture.h"

namespace picture_test {
namespace {

using picture::DisplayAdapter;
using picture::PictureState;
using picture::StubBuild;

// Sets picture modes on machines with known adapters and reads the outcome from two sides: the
// program's own PictureState (height, bytes per line, segment, row table) and the machine's
// registers, DAC and memory. prepared loads a small picture and fixes the adapter, so
// set_picture_mode can be tried on combinations that detection would not produce. It must run
// before set_picture_mode, and restore_text_mode comes after that. bios_mode reads the mode byte
// in the BIOS data area, which shows whether a refusal left the mode alone.
uint8_t bios_mode(Machine& m) {
    return m.pc().read8(platform::bda::SEGMENT, platform::bda::VIDEO_MODE);
}

// A picture of `bits` loaded into a machine, ready for set_picture_mode on `adapter`.
PictureState prepared(Machine& m, StubBuild build, int bits, DisplayAdapter adapter) {
    IndexedImage image = tools::blank_image(16, 2);
    // Entry 1 mixes a full, a zero and a middle component; entry 2 holds the three EGA thresholds.
    // The colour tests below read these two back.
    image.palette[1] = {0xFF, 0x00, 0x80};
    image.palette[2] = {0x34, 0x78, 0xBC};
    load_into(m, tools::make_picture(image, build, bits));
    PictureState s = picture::begin_picture(m.pc(), build);
    // Overrides whatever begin_picture left, so the adapter may differ from the machine, as with
    // Paradise on a plain VGA.
    s.display_adapter = adapter;
    return s;
}

// When refused is true, set_picture_mode returns true, the mode stays as the machine started, and
// the screen fields keep their zeros.
struct ModeCase {
    const char* machine;
    StubBuild build;
    DisplayAdapter adapter;
    int bits;
    bool refused;
    uint8_t mode;  // BIOS mode afterwards
    int16_t height, bytes_per_line;
    uint16_t segment;
};

TEST(PictureModes, EachAdapterShowsTheDepthsItCanAndRefusesTheRestUntouched) {
    using picture::ADAPTER_CGA, picture::ADAPTER_EGA, picture::ADAPTER_VGA;
    using picture::ADAPTER_HERCULES, picture::ADAPTER_PARADISE;
    constexpr auto E = StubBuild::Earlier, L = StubBuild::Later;
    // Bytes per line follow from width and depth: 640 / 8 = 80 for the 640-wide modes, 720 / 8 =
    // 90 on Hercules, and 320 in mode 13h with one byte per pixel. A depth of 0 is refused like
    // one that the adapter cannot show.
    const ModeCase cases[] = {
        {"--adapter=cga", E, ADAPTER_CGA, 1, false, 0x06, 200, 80, 0xB800},
        {"--adapter=cga", E, ADAPTER_CGA, 4, true, 0x03, 0, 0, 0},
        {"--adapter=ega", E, ADAPTER_EGA, 1, false, 0x10, 350, 80, 0xA000},
        {"--adapter=ega", L, ADAPTER_EGA, 4, false, 0x10, 350, 80, 0xA000},
        {"--adapter=ega", E, ADAPTER_EGA, 8, true, 0x03, 0, 0, 0},
        {"--adapter=vga", E, ADAPTER_VGA, 4, false, 0x12, 480, 80, 0xA000},
        {"--adapter=vga", L, ADAPTER_VGA, 8, false, 0x13, 200, 320, 0xA000},
        {"--adapter=hercules", E, ADAPTER_HERCULES, 1, false, 0x07, 348, 90, 0xB000},
        {"--adapter=hercules", L, ADAPTER_HERCULES, 8, true, 0x07, 0, 0, 0},
        {"--adapter=vga", E, ADAPTER_PARADISE, 8, true, 0x03, 0, 0, 0},
        {"--adapter=vga", E, ADAPTER_VGA, 0, true, 0x03, 0, 0, 0},
    };
    for (const ModeCase& c : cases) {
        Machine m({c.machine});
        PictureState s = prepared(m, c.build, c.bits, c.adapter);
        EXPECT_EQ(picture::set_picture_mode(m.pc(), s), c.refused) << c.machine << " " << c.bits;
        EXPECT_EQ(bios_mode(m), c.mode) << c.machine << " " << c.bits;
        EXPECT_EQ(s.screen.screen_height, c.height) << c.machine << " " << c.bits;
        EXPECT_EQ(s.screen.screen_bytes_per_line, c.bytes_per_line) << c.machine;
        EXPECT_EQ(s.screen.screen_segment, c.segment) << c.machine;
        // The BIOS mode is 07h in text and in graphics here, so the card itself has to be asked
        // which of them is showing.
        if (c.adapter == ADAPTER_HERCULES) {
            EXPECT_EQ(platform::hercules_graphics_shown(m.state()), !c.refused);
        }
    }
}

TEST(PictureModes, RowTablesInterleaveCgaAndHerculesLines) {
    struct RowCase {
        const char* machine;
        DisplayAdapter adapter;
        int bits, line;
        uint16_t offset;
    };
    const RowCase cases[] = {
        {"--adapter=cga", picture::ADAPTER_CGA, 1, 1, 0x2000},
        {"--adapter=cga", picture::ADAPTER_CGA, 1, 2, 80},
        {"--adapter=cga", picture::ADAPTER_CGA, 1, 199, 0x2000 + 99 * 80},
        {"--adapter=hercules", picture::ADAPTER_HERCULES, 1, 5, 0x2000 + 90},
        {"--adapter=hercules", picture::ADAPTER_HERCULES, 1, 347, 0x6000 + 86 * 90},
        {"--adapter=vga", picture::ADAPTER_VGA, 4, 479, 479 * 80},
        {"--adapter=vga", picture::ADAPTER_VGA, 8, 199, 199 * 320},
    };
    for (const RowCase& c : cases) {
        Machine m({c.machine});
        PictureState s = prepared(m, StubBuild::Earlier, c.bits, c.adapter);
        ASSERT_FALSE(picture::set_picture_mode(m.pc(), s));
        EXPECT_EQ(s.screen.row_table[c.line], c.offset) << c.machine << " line " << c.line;
    }
}

TEST(PictureModes, EgaLevelsSplitEachComponentAtTheThresholds) {
    struct LevelCase {
        uint8_t component, red_bits;
    };
    // Pairs on both sides of 34h, 78h and BCh, the starts of levels 1, 2 and 3. Level 1 sets the
    // weak red bit (20h), level 2 the strong one (04h), and level 3 both.
    const LevelCase cases[] = {{0x00, 0x00}, {0x33, 0x00}, {0x34, 0x20}, {0x77, 0x20},
                               {0x78, 0x04}, {0xBB, 0x04}, {0xBC, 0x24}, {0xFF, 0x24}};
    for (const LevelCase& c : cases)
        EXPECT_EQ(picture::ega_colour_value({c.component, 0, 0}), c.red_bits) << int{c.component};
    // Red FFh gives 24h, green 0 nothing, and blue 80h is level 2, the strong blue bit 01h;
    // together 25h.
    EXPECT_EQ(picture::ega_colour_value({0xFF, 0x00, 0x80}), 0x25);
    EXPECT_EQ(picture::ega_colour_value({0x34, 0x78, 0xBC}), 0x20 | 0x02 | 0x09);
}

TEST(PictureModes, SixteenColoursGoToPaletteRegistersOrToTheDacByBuild) {
    const platform::VideoState* v = nullptr;
    {
        Machine m({"--adapter=vga"});
        PictureState s = prepared(m, StubBuild::Earlier, 4, picture::ADAPTER_VGA);
        picture::set_picture_mode(m.pc(), s);
        // Points into this machine's state, which ends with the block, so v has to be set again
        // before its next use.
        v = &m.state().video;
        EXPECT_EQ(v->attribute.regs[1], 0x25);
        // Entry 2 has red at level 1 (20h), green at level 2 (02h) and blue at level 3 (09h),
        // which add up to 2Bh.
        EXPECT_EQ(v->attribute.regs[2], 0x2B);
        EXPECT_EQ(v->dac.colours[1][0], 0x00) << "the DAC keeps its defaults";
    }
    Machine m({"--adapter=vga"});
    PictureState s = prepared(m, StubBuild::Later, 4, picture::ADAPTER_VGA);
    picture::set_picture_mode(m.pc(), s);
    v = &m.state().video;
    // The later build makes each register point to the DAC entry of its own number, so the colours
    // come from the DAC alone.
    EXPECT_EQ(v->attribute.regs[1], 1);
    EXPECT_EQ(v->attribute.regs[15], 15);
    // DAC components have 6 bits, so the palette's 8-bit values lose their low two: FFh becomes
    // 3Fh.
    EXPECT_EQ(v->dac.colours[1][0], 0xFF >> 2);
    EXPECT_EQ(v->dac.colours[1][2], 0x80 >> 2);
    EXPECT_EQ(v->dac.colours[2][1], 0x78 >> 2);
    // A 1-bit picture loads no colours: the mode's own stay.
    Machine mono({"--adapter=vga"});
    PictureState one = prepared(mono, StubBuild::Later, 1, picture::ADAPTER_VGA);
    picture::set_picture_mode(mono.pc(), one);
    EXPECT_EQ(mono.state().video.attribute.regs[1], 0x01);
    // 3Fh is the mode's own value. Had the colours been loaded as for 4 bits, register 15 would
    // hold 15.
    EXPECT_EQ(mono.state().video.attribute.regs[15], 0x3F);
}

TEST(PictureModes, HerculesTextRestoreWritesTheTextTimingsAndBlanksTheScreen) {
    for (const StubBuild build : {StubBuild::Earlier, StubBuild::Later}) {
        Machine m({"--adapter=hercules"});
        PictureState s = prepared(m, build, 1, picture::ADAPTER_HERCULES);
        ASSERT_FALSE(picture::set_picture_mode(m.pc(), s));
        // A reference into the machine, so the same name shows the graphics registers now and the
        // text registers after the restore.
        const platform::VideoState& v = m.state().video;
        for (int i = 0; i < picture::HERCULES_CRTC_REGISTERS; ++i)
            EXPECT_EQ(v.crtc[i], picture::HERCULES_GRAPHICS_CRTC[i]) << "R" << i;
        // Bit 1 turns graphics on and bit 3 turns the video signal on.
        EXPECT_EQ(v.mda_mode_control, 0x0A);
        // Dirties the screen, so the blank words found at the end must have been written by the
        // restore.
        m.pc().write16(0xB000, 0x100, 0xFFFF);
        picture::restore_text_mode(m.pc(), s);
        for (int i = 0; i < picture::HERCULES_CRTC_REGISTERS; ++i)
            EXPECT_EQ(v.crtc[i], picture::HERCULES_TEXT_CRTC[i]) << "R" << i;
        EXPECT_EQ(v.hercules_config, 0x00);
        EXPECT_FALSE(platform::hercules_graphics_shown(m.state()));
        EXPECT_EQ(bios_mode(m), 0x07);
        // All 16 KB are checked word by word: 20h is a space and 07h the normal attribute. The
        // ASSERT stops at the first wrong word.
        for (uint16_t at = 0; at < 0x4000; at += 2)
            ASSERT_EQ(m.pc().read16(0xB000, at), 0x0720) << at;
    }
}

}  // namespace
}  // namespace picture_test
