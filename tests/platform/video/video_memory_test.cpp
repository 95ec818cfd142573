// The memory between A0000h and BFFFFh as the adapters answer it: EGA/VGA planes behind the map
// mask and the graphics controller, one byte a pixel in mode 13h, the super-VGA banks, the
// video ROM, and the ranges where a card has no memory.
#include <gtest/gtest.h>

#include "platform/machine/bios_data_area.h"
#include "platform/video/svga_banks.h"
#include "platform/video/vga_registers.h"
#include "platform/video/video_rom.h"
#include "tests/support/machine_fixture.h"

namespace platform_test {
namespace {

constexpr uint16_t A000 = 0xA000;
// The planes lie one after the other in the video memory, so byte i of plane p is at p * PLANE +
// i. The chipset test also uses it as the size of a 64 KiB bank.
constexpr uint32_t PLANE = 0x10000;

void set_mode(Machine& m, uint8_t mode) {
    m.intr(0x10, ax_call(mode));
}
void seq(Machine& m, uint8_t index, uint8_t value) {
    m.pc().out16(platform::SEQUENCER_INDEX_PORT, static_cast<uint16_t>(index | value << 8));
}
void gc(Machine& m, uint8_t index, uint8_t value) {
    m.pc().out16(platform::GRAPHICS_INDEX_PORT, static_cast<uint16_t>(index | value << 8));
}
// Looks at the video memory directly. A read through the bus would load the latches and pass
// through the read mode, which the tests must not disturb while checking.
const uint8_t* planes(Machine& m) {
    return m.state().video.memory;
}

TEST(VideoMemory, TheMapMaskChoosesThePlanesThatAWriteReaches) {
    for (const char* adapter : {"--adapter=vga", "--adapter=ega"}) {
        Machine m({adapter});
        set_mode(m, 0x10);
        const uint8_t masks[] = {0x01, 0x02, 0x04, 0x08, 0x0F, 0x05};
        // Each mask writes at an offset of its own, so a plane left out still shows the 0 from the
        // mode set. The last round, mask 05h, puts 15h at offset 5 of planes 0 and 2.
        for (uint16_t i = 0; i < sizeof masks; ++i) {
            seq(m, platform::SEQ_MAP_MASK, masks[i]);
            m.pc().write8(A000, i, static_cast<uint8_t>(0x10 + i));
            for (int p = 0; p < 4; ++p) {
                const uint8_t want = (masks[i] >> p) & 1 ? 0x10 + i : 0;
                EXPECT_EQ(planes(m)[p * PLANE + i], want) << adapter << " mask " << int{masks[i]};
            }
        }
    }
}

// The steps build on each other: the bytes left at offsets 5 and 7 are what the read mode 1 checks
// at the end compare.
TEST(VideoMemory, ReadsLoadTheLatchesAndTheGraphicsControllerCombinesThem) {
    Machine m;
    set_mode(m, 0x12);
    for (int p = 0; p < 4; ++p)
        m.state().video.memory[p * PLANE + 5] = static_cast<uint8_t>(0x11 * (p + 1));
    gc(m, platform::GC_READ_MAP, 2);
    // The read map picks plane 2, but the read loads the latches from all four planes: 11h, 22h,
    // 33h and 44h. The write mode 1 step below depends on that.
    EXPECT_EQ(m.pc().read8(A000, 5), 0x33);
    // Write mode 1 copies the latches.
    gc(m, platform::GC_MODE, 0x01);
    // The 00h is ignored in write mode 1; the four latches go to offset 9.
    m.pc().write8(A000, 9, 0x00);
    for (int p = 0; p < 4; ++p)
        EXPECT_EQ(planes(m)[p * PLANE + 9], 0x11 * (p + 1));
    // Write mode 0 with the bit mask: unmasked bits keep the latches.
    gc(m, platform::GC_MODE, 0x00);
    gc(m, platform::GC_BIT_MASK, 0xF0);
    m.pc().read8(A000, 5);
    m.pc().write8(A000, 5, 0xFF);
    // The high four bits come from the written FFh and the low four from plane 0's latch, 11h,
    // which makes F1h.
    EXPECT_EQ(planes(m)[5], 0xF1);
    // Set/reset gives each enabled plane its bit of the colour.
    gc(m, platform::GC_BIT_MASK, 0xFF);
    gc(m, platform::GC_ENABLE_SET_RESET, 0x0F);
    // 0Ah has bits 1 and 3 set, so planes 1 and 3 get FFh and planes 0 and 2 get 00h, whatever
    // byte is written.
    gc(m, platform::GC_SET_RESET, 0x0A);
    m.pc().write8(A000, 7, 0x00);
    EXPECT_EQ(planes(m)[7], 0x00);
    EXPECT_EQ(planes(m)[PLANE + 7], 0xFF);
    // Read mode 1: where the pixels have the compare colour.
    gc(m, platform::GC_MODE, 0x08);
    gc(m, platform::GC_COLOUR_COMPARE, 0x0A);
    // The eight pixels at offset 7 were just written with colour 0Ah, so each gives a 1. At offset
    // 5 the planes hold F1h, F2h, F3h and F4h, whose pixels have the values 0Fh, 0, 8, 6 and 5, so
    // none matches.
    EXPECT_EQ(m.pc().read8(A000, 7), 0xFF);
    EXPECT_EQ(m.pc().read8(A000, 5), 0x00);
}

TEST(VideoMemory, TheWindowAtA000hBelongsToTheAdapterOnlyInItsGraphicsModes) {
    Machine m;
    m.pc().write8(A000, 0, 0x5A);  // mode 03h: plain memory as before
    EXPECT_EQ(m.state().memory[0xA0000], 0x5A);
    set_mode(m, 0x13);
    m.pc().write8(A000, 0x1234, 0x77);
    EXPECT_EQ(planes(m)[0x1234], 0x77) << "one byte a pixel";
    EXPECT_EQ(m.pc().read8(A000, 0x1234), 0x77);
    // The write went to the video memory and not also to the machine's memory at the same address.
    EXPECT_EQ(m.state().memory[0xA1234], 0x00);
    set_mode(m, 0x13);
    EXPECT_EQ(planes(m)[0x1234], 0x00) << "the mode set clears the video memory";
    set_mode(m, 0x06);  // CGA graphics stays at B800h
    m.pc().write8(0xB800, 0x10, 0xF0);
    // Modes of the CGA kind use the machine's memory at B8000h, not the planes.
    EXPECT_EQ(m.state().memory[0xB8010], 0xF0);
}

TEST(VideoMemory, ACgaHasNoMemoryAtB000h) {
    struct Case {
        const char* adapter;
        bool b000, b800;
    };
    const Case cases[] = {{"--adapter=cga", false, true},
                          {"--adapter=mda", true, true},
                          {"--adapter=hercules", true, true},
                          {"--adapter=vga", true, true}};
    for (const Case& c : cases) {
        Machine m({c.adapter});
        // Two different values, so that a card answering both segments with the same memory would
        // read 34h at B000h and fail.
        m.pc().write8(0xB000, 0, 0x12);
        m.pc().write8(0xB800, 0, 0x34);
        // Compares two truths: the byte is read back exactly where the table says the card has
        // memory.
        EXPECT_EQ(m.pc().read8(0xB000, 0) == 0x12, c.b000) << c.adapter;
        EXPECT_EQ(m.pc().read8(0xB800, 0) == 0x34, c.b800) << c.adapter;
    }
}

// A machine without an adapter: no address from A0000h to BFFFFh answers, in any mode that
// its BIOS keeps, and neither the BIOS nor a program leaves anything there.
TEST(VideoMemory, WithoutAnAdapterNothingAnswersFromA0000hToBFFFFh) {
    Machine m({"--adapter=none"});
    for (const uint16_t mode : {0x03, 0x06, 0x00}) {
        set_mode(m, static_cast<uint8_t>(mode));
        m.intr(0x10, ax_call(0x0E41));  // teletype "A"
        // Both ends of the range and the borders inside it, along with the first text cell, B8000h
        // and B8001h, where a teletype "A" could land.
        for (const uint32_t linear : {0xA0000u, 0xAFFFFu, 0xB0000u, 0xB8000u, 0xB8001u, 0xBFFFFu}) {
            const auto segment = static_cast<uint16_t>(linear >> 4);
            const auto offset = static_cast<uint16_t>(linear & 0xF);
            m.pc().write8(segment, offset, 0x34);
            // An address that nothing answers reads as FFh. The check below looks behind the bus,
            // so a byte that was stored but hidden from reads fails too.
            EXPECT_EQ(m.pc().read8(segment, offset), 0xFF) << std::hex << linear;
            EXPECT_EQ(m.state().memory[linear], 0x00) << std::hex << linear;
        }
    }
    // 9FFF:000F is 9FFFFh, the last byte below the range.
    EXPECT_EQ(m.pc().read8(0x9FFF, 0xF), 0x00) << "conventional memory ends below";
    EXPECT_EQ(m.pc().read16(0xC000, 0), 0xFFFF) << "no option ROM";
}

struct ChipsetCase {
    const char* option;
    uint8_t mode;
};

TEST(VideoMemory, EachChipsetHasItsOwnModeAndBankRegister) {
    const ChipsetCase cases[] = {{"--svga=paradise", 0x5F},
                                 {"--svga=ati", 0x62},
                                 {"--svga=trident", 0x5D},
                                 {"--svga=tseng", 0x2E}};
    for (const ChipsetCase& c : cases) {
        Machine m({"--adapter=vga", c.option});
        // Tries the other chipsets' modes too. A refused mode must not appear in the BIOS data
        // area's mode byte, which is what the comparison reads.
        for (const ChipsetCase& other : cases) {
            set_mode(m, other.mode);
            EXPECT_EQ(m.pc().read8(platform::bda::SEGMENT, platform::bda::VIDEO_MODE) == other.mode,
                      other.mode == c.mode)
                << c.option << " mode " << int{other.mode};
        }
        // The loop above may have ended on a refused mode, so the chipset's own mode is set again
        // before its bank register is tried.
        set_mode(m, c.mode);
        Pc& pc = m.pc();
        switch (c.mode) {
            case 0x5F:
                gc(m, platform::GC_PARADISE_BANK, 0x30);  // locked: ignored
                // The second argument chooses the write window (true) or the read window (false);
                // the Tseng case below tells the two apart.
                EXPECT_EQ(platform::svga_window_base(m.state(), true), 0u);
                gc(m, platform::GC_PARADISE_LOCK, 0x05);
                // 30h x 4 KiB is 192 KiB, the start of the third 64 KiB bank counted from 0.
                gc(m, platform::GC_PARADISE_BANK, 0x30);  // 30h x 4 KiB
                break;
            case 0x62:
                pc.out16(platform::ATI_EXTENDED_PORT, 0x06B2);  // bank 3 in bits 1-4
                break;
            case 0x5D:
                pc.out8(platform::SEQUENCER_INDEX_PORT, platform::SEQ_TRIDENT_VERSION);
                pc.in8(platform::SEQUENCER_DATA_PORT);  // the new mode
                // Bit 1 of the bank is inverted in this register, so bank 3 goes out as 01h.
                seq(m, platform::SEQ_TRIDENT_MODE_1, 0x03 ^ 0x02);
                break;
            default:
                pc.out8(platform::TSENG_SEGMENT_SELECT_PORT, 0x13);  // read bank 1, write bank 3
                EXPECT_EQ(platform::svga_window_base(m.state(), false), PLANE);
                break;
        }
        // The four branches reach bank 3 by different registers, so one check serves them all.
        EXPECT_EQ(platform::svga_window_base(m.state(), true), 3 * PLANE) << c.option;
        // The last byte of the window: bank 3 at 30000h plus FFFFh is 3FFFFh in the video memory.
        pc.write8(A000, 0xFFFF, 0x99);
        EXPECT_EQ(planes(m)[3 * PLANE + 0xFFFF], 0x99) << c.option;
        set_mode(m, c.mode);
        // A bank left over from a program must not survive a mode set, or the new mode's first
        // writes would land in the wrong place.
        EXPECT_EQ(platform::svga_window_base(m.state(), true), 0u) << c.option << ": bank 0";
    }
}

TEST(VideoMemory, TheOptionRomCarriesTheSignatureTheAtiPortAndTheFunctionalityTable) {
    Machine ati({"--adapter=vga", "--svga=ati"});
    EXPECT_EQ(ati.pc().read16(platform::VIDEO_ROM_SEGMENT, 0), platform::ROM_SIGNATURE);
    EXPECT_EQ(ati.pc().read16(platform::VIDEO_ROM_SEGMENT, 0x10), platform::ATI_EXTENDED_PORT);
    uint8_t sum = 0;
    // The sum is kept to eight bits, so the ROM passes when its bytes add up to a multiple of 256.
    for (uint32_t i = 0; i < platform::VIDEO_ROM_BYTES; ++i)
        sum = static_cast<uint8_t>(sum + ati.pc().read_linear8(0xC0000 + i));
    EXPECT_EQ(sum, 0) << "the bytes of an option ROM add up to 0";
    Machine ega({"--adapter=ega"});
    EXPECT_EQ(ega.pc().read16(platform::VIDEO_ROM_SEGMENT, 0), platform::ROM_SIGNATURE);
    for (const char* adapter : {"--adapter=cga", "--adapter=mda", "--adapter=hercules"}) {
        Machine m({adapter});
        EXPECT_NE(m.pc().read16(platform::VIDEO_ROM_SEGMENT, 0), platform::ROM_SIGNATURE)
            << adapter;
    }
}

}  // namespace
}  // namespace platform_test
