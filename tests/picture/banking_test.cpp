// The later build's super-VGA banking: the banked row table, the bank switch of each chipset
// as the platform's chipset sees it, and rows that step into the next bank.
#include <gtest/gtest.h>

#include "picture/rle_rows.h"
#include "picture/super_vga.h"
#include "platform/machine/bios_data_area.h"
#include "platform/video/svga_banks.h"
#include "tests/picture/picture_fixture.h"

namespace picture_test {
namespace {

using picture::PictureState;
using picture::StubBuild;

// Checks how picture rows reach a super-VGA screen that is larger than the 64 KB window at A000h.
// banked_picture puts a machine into a chipset's banked mode, select_bank or draw_picture then
// works through the window, and the tests read the outcome from the machine's flat video memory,
// where byte x of line y lies at y * 640 + x. PictureState carries the last selected bank from
// call to call, so the order of selections matters. The row table is checked on its own, without a
// machine.
constexpr uint32_t BANK = 0x10000;

// Ties a machine option to the adapter code for the same chipset. The two must agree, or the bank
// switch would go to registers of another chipset.
struct Chipset {
    const char* option;
    picture::DisplayAdapter adapter;
};
const Chipset CHIPSETS[] = {{"--svga=paradise", picture::ADAPTER_PARADISE},
                            {"--svga=ati", picture::ADAPTER_ATI},
                            {"--svga=trident", picture::ADAPTER_TRIDENT},
                            {"--svga=tseng", picture::ADAPTER_TSENG}};

PictureState banked_picture(Machine& m, picture::DisplayAdapter adapter, const IndexedImage& image,
                            bool raw = false) {
    load_into(m, tools::make_picture(image, StubBuild::Later, 8, raw));
    PictureState s = picture::begin_picture(m.pc(), StubBuild::Later);
    // The adapter is set by hand, so neither detection nor a switch decides it. It must stand
    // before set_super_vga_mode, because the BIOS mode that is set depends on it.
    s.display_adapter = adapter;
    s.banked_mode = picture::FLAG_SET;
    picture::set_super_vga_mode(m.pc(), s);
    return s;
}

TEST(PictureBanking, FourLinesOfTheBankedRowTableCrossTheWindowsEnd) {
    PictureState s;
    s.screen.screen_width = 640;
    s.screen.screen_height = 480;
    picture::build_banked_row_table(s);
    struct Line {
        int y;
        uint16_t offset;
        uint8_t bank;
    };
    const Line crossing[] = {
        {102, 0xFF00, 0}, {204, 0xFE00, 1}, {307, 0xFF80, 2}, {409, 0xFE80, 3}};
    int flagged = 0;
    for (int y = 0; y < 480; ++y)
        if (s.screen.banked_rows[y].crosses_window) ++flagged;
    // 480 lines take 4B000h bytes, so four 64 KB boundaries fall inside the screen, none of them
    // at the start of a line.
    EXPECT_EQ(flagged, 4);
    for (const Line& l : crossing) {
        EXPECT_EQ(s.screen.banked_rows[l.y].window_offset, l.offset) << l.y;
        EXPECT_EQ(s.screen.banked_rows[l.y].bank, l.bank) << l.y;
        EXPECT_EQ(s.screen.banked_rows[l.y].crosses_window, 0xFF) << l.y;
    }
    // The line after a crossing one starts beyond the boundary: 103 * 640 = 10180h, so bank 1 at
    // 0180h.
    EXPECT_EQ(s.screen.banked_rows[103].window_offset, 0x0180);
    EXPECT_EQ(s.screen.banked_rows[479].bank, 4);
}

TEST(PictureBanking, EachChipsetsBankSwitchMovesItsWindow) {
    for (const Chipset& c : CHIPSETS) {
        Machine m({"--adapter=vga", c.option});
        PictureState s = banked_picture(m, c.adapter, tools::blank_image(8, 1));
        // The low byte of the adapter code is also the number of the chipset's BIOS mode.
        EXPECT_EQ(m.pc().read8(platform::bda::SEGMENT, platform::bda::VIDEO_MODE), c.adapter & 0xFF)
            << c.option << ": its BIOS mode";
        // 102h shows that the low 8 bits count: it selects bank 2. Neighbours in the list are
        // different banks, so none of these selections can be skipped as unchanged.
        for (const uint16_t bank : {3, 1, 4, 0x102}) {
            picture::select_bank(m.pc(), s, bank);
            EXPECT_EQ(platform::svga_window_base(m.state(), true), (bank & 0xFF) * BANK)
                << c.option << " bank " << bank;
            // Written through the window and looked for in flat memory, so a real byte confirms
            // the base. For 102h the value 142h is cut to 42h, which is 40h + 2.
            m.pc().write8(0xA000, 0x1234, static_cast<uint8_t>(0x40 + bank));
            EXPECT_EQ(m.state().video.memory[(bank & 0xFF) * BANK + 0x1234], 0x40 + (bank & 0xFF))
                << c.option;
        }
    }
}

TEST(PictureBanking, TheFirstSelectionWritesAndAnUnchangedBankWritesNothing) {
    Machine m({"--adapter=vga", "--svga=tseng"});
    PictureState s = banked_picture(m, picture::ADAPTER_TSENG, tools::blank_image(8, 1));
    // FFFFh equals no 8-bit bank, so even bank 0 counts as a change. The 33h is planted to be
    // overwritten.
    s.bank.current_bank = 0xFFFF;
    m.state().video.svga.tseng_segment = 0x33;
    picture::select_bank(m.pc(), s, 0);
    EXPECT_EQ(m.state().video.svga.tseng_segment, 0x00);
    // Planted without telling the state: 55h survives because bank 0 is already recorded as
    // current.
    m.state().video.svga.tseng_segment = 0x55;
    picture::select_bank(m.pc(), s, 0x100);  // the low 8 bits: bank 0 again
    EXPECT_EQ(m.state().video.svga.tseng_segment, 0x55);
    // ATI keeps bits 0 and 5-7 of its register.
    Machine ati({"--adapter=vga", "--svga=ati"});
    PictureState a = banked_picture(ati, picture::ADAPTER_ATI, tools::blank_image(8, 1));
    EXPECT_EQ(a.bank.ati_port, platform::ATI_EXTENDED_PORT);
    // The bank goes into bits 1-4: 2 << 1 = 04h joins the kept E1h and gives E5h.
    ati.state().video.svga.ati_regs[platform::ATI_BANK_REGISTER] = 0xE1;
    picture::select_bank(ati.pc(), a, 2);
    EXPECT_EQ(ati.state().video.svga.ati_regs[platform::ATI_BANK_REGISTER], 0xE5);
    // Another adapter: the bank is recorded, nothing is written.
    PictureState vga = a;
    // The copy brings along recorded bank 2, so 3 is a real change, yet the register must keep the
    // value for bank 2.
    vga.display_adapter = picture::ADAPTER_VGA;
    picture::select_bank(ati.pc(), vga, 3);
    EXPECT_EQ(vga.bank.current_bank, 3);
    EXPECT_EQ(ati.state().video.svga.ati_regs[platform::ATI_BANK_REGISTER], 0xE5);
}

// Line 102 starts at FF00h of bank 0: 256 bytes there, 384 in bank 1.
TEST(PictureBanking, ARowThatPassesTheWindowsEndGoesOnInTheNextBank) {
    IndexedImage image = tools::blank_image(640, 104);
    for (int x = 0; x < 640; ++x) {
        // The run covers x 200 to 300 and bank 0 ends after x 255: 56 of its 101 bytes belong in
        // bank 0 and 45 in bank 1.
        image.set(x, 102, static_cast<uint8_t>(x < 200 || x > 300 ? x % 192 : 0xE7));  // a run
        image.set(x, 103, static_cast<uint8_t>(x % 100));
    }
    for (const bool raw : {false, true}) {
        for (const Chipset& c : CHIPSETS) {
            Machine m({"--adapter=vga", c.option});
            PictureState s = banked_picture(m, c.adapter, image, raw);
            picture::draw_picture(m.pc(), s);
            const uint8_t* vram = m.state().video.memory;
            for (int x = 0; x < 640; ++x) {
                // ASSERT stops at the first wrong byte instead of reporting up to 640 of them.
                ASSERT_EQ(vram[102 * 640 + x], image.at(x, 102)) << c.option << " x " << x;
                ASSERT_EQ(vram[103 * 640 + x], image.at(x, 103)) << c.option << " x " << x;
            }
            EXPECT_EQ(s.bank.current_bank, 1) << c.option;
        }
    }
}

// 320 bytes of line 204 end at FF40h: no step; line 205 selects bank 2 itself.
TEST(PictureBanking, ANarrowPictureStepsBanksOnlyBetweenLines) {
    const IndexedImage image = tools::blank_image(320, 206, 9);
    for (const int16_t lines : {205, 206}) {
        Machine m({"--adapter=vga", "--svga=paradise"});
        PictureState s = banked_picture(m, picture::ADAPTER_PARADISE, image);
        s.header.height = lines;
        picture::draw_picture(m.pc(), s);
        EXPECT_EQ(s.bank.current_bank, lines == 205 ? 1 : 2);
        const uint8_t* vram = m.state().video.memory;
        EXPECT_EQ(vram[204 * 640 + 319], 9);
        // A row writes its own 320 bytes, not the screen's 640, so the byte to its right stays 0.
        EXPECT_EQ(vram[204 * 640 + 320], 0);
        EXPECT_EQ(vram[205 * 640], lines == 205 ? 0 : 9);
    }
}

}  // namespace
}  // namespace picture_test
