// Colours: the DAC's ports, the attribute controller's flip-flop, INT 10h AH=10h, and the
// functionality and state information of AH=1Bh.
#include <gtest/gtest.h>

#include "platform/video/vga_registers.h"
#include "platform/video/video_rom.h"
#include "tests/support/machine_fixture.h"

namespace platform_test {
namespace {

// Calls INT 10h with the registers given, the rest at 0, and returns the registers as the BIOS
// leaves them, so a test can check the results.
Regs video(Machine& m, uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0,
           uint16_t es = 0, uint16_t di = 0) {
    return m.intr(0x10, regs(ax).bx(bx).cx(cx).dx(dx).es(es).di(di));
}

TEST(VideoPalette, TheDacTakesThreeSixBitComponentsAnEntryAndMovesOn) {
    Machine m;
    Pc& pc = m.pc();
    pc.out8(platform::DAC_WRITE_INDEX_PORT, 0x10);
    // Six bytes fill two entries, 10h and 11h, because the index moves on after three. 41h loses
    // its bit 6 and is stored as 01h.
    for (const uint8_t v : {0x3F, 0x41, 0x02, 0x04, 0x05, 0x06})
        pc.out8(platform::DAC_DATA_PORT, v);
    // A reference into the state, so later checks see what the ports and the BIOS calls change.
    const auto& dac = m.state().video.dac;
    EXPECT_EQ(dac.colours[0x10][0], 0x3F);
    EXPECT_EQ(dac.colours[0x10][1], 0x01) << "six bits";
    EXPECT_EQ(dac.colours[0x11][2], 0x06);
    // Reading has an index port of its own; the first data byte after it is entry 11h's red.
    pc.out8(platform::DAC_READ_INDEX_PORT, 0x11);
    EXPECT_EQ(pc.in8(platform::DAC_DATA_PORT), 0x04);
    const Regs read = video(m, 0x1015, 0x0010);
    EXPECT_EQ(read.dh(), 0x3F);
    EXPECT_EQ(read.ch(), 0x01);
    EXPECT_EQ(read.cl(), 0x02);
    // BX names the entry, DH carries red, CH green and CL blue.
    video(m, 0x1010, 0x00FF, 0x0A0B, 0x0C00);
    EXPECT_EQ(dac.colours[0xFF][0], 0x0C);
    EXPECT_EQ(dac.colours[0xFF][1], 0x0A);
    EXPECT_EQ(dac.colours[0xFF][2], 0x0B);
    // A block to and from memory.
    for (uint16_t i = 0; i < 6; ++i)
        pc.write8(0x2000, i, static_cast<uint8_t>(i + 1));
    // CX counts entries, not bytes: two from entry 20h take the six bytes at ES:DX, and the last,
    // 6, is entry 21h's blue. The call after it copies the same block out to 2000:0100.
    video(m, 0x1012, 0x0020, 2, 0x0000, 0x2000);
    EXPECT_EQ(dac.colours[0x21][2], 6);
    video(m, 0x1017, 0x0020, 2, 0x0100, 0x2000);
    EXPECT_EQ(pc.read8(0x2000, 0x0105), 6);
}

TEST(VideoPalette, PaletteRegistersThroughTheBiosAndThroughTheFlipFlop) {
    Machine m;
    // BL is the register and BH its value: 25h goes to register 5.
    video(m, 0x1000, 0x2505);
    EXPECT_EQ(m.state().video.attribute.regs[5], 0x25);
    EXPECT_EQ(video(m, 0x1007, 0x0005).bh(), 0x25);
    Pc& pc = m.pc();
    pc.out8(platform::ATTRIBUTE_PORT, 0x07);  // an index: the flip-flop now expects data
    pc.in8(0x3DA);                            // resets the flip-flop: the next write is an index
    // Taken as an index thanks to the read of 3DAh. Without that, 03h would be the data for
    // register 7, and 3Ah the next index.
    pc.out8(platform::ATTRIBUTE_PORT, 0x03);
    pc.out8(platform::ATTRIBUTE_PORT, 0x3A);
    EXPECT_EQ(m.state().video.attribute.regs[3], 0x3A);
    EXPECT_EQ(m.state().video.attribute.regs[7], 0x07) << "untouched";
    // An EGA has palette registers and no DAC.
    Machine ega({"--adapter=ega"});
    video(ega, 0x1000, 0x1101);
    EXPECT_EQ(ega.state().video.attribute.regs[1], 0x11);
    // On an EGA this call must leave the DAC's entries at 0.
    video(ega, 0x1010, 0x0001, 0x3F3F, 0x3F00);
    EXPECT_EQ(ega.state().video.dac.colours[1][0], 0);
}

TEST(VideoPalette, TheModeSetsLoadTheirDefaultColours) {
    Machine m;
    video(m, 0x0012);
    const auto& v = m.state().video;
    // Register 6 names DAC entry 14h, whose red of 2Ah and green of 15h, checked next, make the
    // brown.
    EXPECT_EQ(v.attribute.regs[6], 0x14) << "brown";
    EXPECT_EQ(v.dac.colours[0x14][0], 0x2A);
    EXPECT_EQ(v.dac.colours[0x14][1], 0x15);
    EXPECT_EQ(v.dac.colours[0x3F][2], 0x3F);
    video(m, 0x0013);
    EXPECT_EQ(v.dac.colours[15][0], 0x3F);
    EXPECT_EQ(v.dac.colours[31][1], 0x3F) << "the end of the grey ramp";
}

TEST(VideoPalette, FunctionalityStateInformationPointsAtTheStaticTable) {
    Machine m({"--start-mode=12"});
    // The buffer is at ES:DI, 2000:0010, and AL comes back as 1Bh when the function is supported.
    const Regs r = video(m, 0x1B00, 0, 0, 0, 0x2000, 0x0010);
    EXPECT_EQ(r.al(), 0x1B);
    Pc& pc = m.pc();
    // The buffer begins with a far pointer, offset before segment, to the static table in the
    // video ROM.
    const uint16_t table_offset = pc.read16(0x2000, 0x0010);
    const uint16_t table_segment = pc.read16(0x2000, 0x0012);
    EXPECT_EQ(table_segment, platform::VIDEO_ROM_SEGMENT);
    // The table starts with a bit for each mode: bit 7 of byte 0 is mode 07h, and bits 0-3 of byte
    // 2 are modes 10h-13h.
    EXPECT_EQ(pc.read8(table_segment, table_offset) & 0x80, 0x80) << "mode 07h";
    EXPECT_EQ(pc.read8(table_segment, static_cast<uint16_t>(table_offset + 2)) & 0x0F, 0x0F)
        << "modes 10h-13h";
    EXPECT_EQ(pc.read8(0x2000, 0x0010 + 0x04), 0x12) << "the current mode";
    EXPECT_EQ(pc.read8(0x2000, 0x0010 + 0x22), 30) << "rows";
    EXPECT_EQ(pc.read16(0x2000, 0x0010 + 0x07), 0x1000) << "page size";
    EXPECT_EQ(pc.read8(0x2000, 0x0010 + 0x29), 1) << "pages of a graphics mode";
    video(m, 0x0003);
    video(m, 0x1B00, 0, 0, 0, 0x2000, 0x0010);
    EXPECT_EQ(pc.read8(0x2000, 0x0010 + 0x29), 8) << "pages of a text mode";
    for (const char* adapter : {"--adapter=ega", "--adapter=cga", "--adapter=hercules"}) {
        Machine other({adapter});
        EXPECT_NE(video(other, 0x1B00, 0, 0, 0, 0x2000, 0).al(), 0x1B) << adapter;
    }
}

}  // namespace
}  // namespace platform_test
