// The real-mode address space as a program reaches it through the Pc.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <vector>

#include "tests/support/machine_fixture.h"

namespace platform_test {
namespace {

struct AddressCase {
    uint16_t segment, offset;
    uint32_t linear;  // where the byte lands
};

TEST(PcMemory, SegmentAndOffsetWrapAtOneMegabyte) {
    const AddressCase cases[] = {
        {0x0000, 0x0000, 0x00000}, {0x1234, 0x0005, 0x12345}, {0xFFFF, 0x0010, 0x00000},
        {0xFFFF, 0xFFFF, 0x0FFEF}, {0xF800, 0x8100, 0x00100}, {0x9FFF, 0x000F, 0x9FFFF},
    };
    Machine m;
    for (const AddressCase& c : cases) {
        m.pc().write8(c.segment, c.offset, 0x5A);
        EXPECT_EQ(m.pc().read_linear8(c.linear), 0x5A) << std::hex << c.segment << ":" << c.offset;
        EXPECT_EQ(m.state().memory[c.linear], 0x5A);
        m.pc().write_linear8(c.linear, 0xA5);
        EXPECT_EQ(m.pc().read8(c.segment, c.offset), 0xA5);
    }
    m.pc().write_linear8(0x100000 + 0x777, 0x42);  // the 21st address line is not there
    EXPECT_EQ(m.pc().read8(0x0000, 0x0777), 0x42);
}

TEST(PcMemory, WordAtTheLastOffsetTakesItsHighByteFromOffsetZeroOfTheSameSegment) {
    Machine m;
    Pc& pc = m.pc();
    pc.write16(0x2000, 0xFFFF, 0xBEEF);
    EXPECT_EQ(pc.read8(0x2000, 0xFFFF), 0xEF);
    EXPECT_EQ(pc.read8(0x2000, 0x0000), 0xBE);
    EXPECT_EQ(pc.read8(0x3000, 0x0000), 0x00);  // the next linear byte is left alone
    EXPECT_EQ(pc.read16(0x2000, 0xFFFF), 0xBEEF);
    pc.write8(0x3000, 0x0000, 0x11);
    EXPECT_EQ(pc.read16(0x2000, 0xFFFF), 0xBEEF);
    EXPECT_EQ(pc.read16(platform::FarPtr{0xFFFF, 0x2000}), 0xBEEF);
}

TEST(PcMemory, RomFromC0000hUpKeepsItsContents) {
    struct RomCase {
        const char* adapter;
        uint32_t linear;
    };
    const RomCase cases[] = {
        {"--adapter=vga", 0xC0000},  // the video option ROM's signature
        {"--adapter=vga", 0xC7FFF}, {"--adapter=cga", 0xC0000}, {"--adapter=cga", 0xE1234},
        {"--adapter=mda", 0xFFFF0}, {"--adapter=mda", 0xFFFFF},
    };
    for (const RomCase& c : cases) {
        Machine m({c.adapter});
        Pc& pc = m.pc();
        const uint8_t before = pc.read_linear8(c.linear);
        pc.write_linear8(c.linear, static_cast<uint8_t>(~before));
        const uint16_t segment = static_cast<uint16_t>(c.linear >> 4);
        const uint16_t offset = static_cast<uint16_t>(c.linear & 0xF);
        pc.write8(segment, offset, static_cast<uint8_t>(~before));
        pc.write16(segment, offset, static_cast<uint16_t>(~before));
        EXPECT_EQ(pc.read_linear8(c.linear), before) << c.adapter << " " << std::hex << c.linear;
    }
    Machine vga({"--adapter=vga"});
    EXPECT_EQ(vga.pc().read16(0xC000, 0), 0xAA55);  // an option ROM is there, and stays

    // The last byte below the ROM is RAM: a word there keeps its low byte only.
    Machine m;
    m.pc().write16(0xBFFF, 0x000F, 0x1234);
    EXPECT_EQ(m.pc().read_linear8(0xBFFFF), 0x34);
    EXPECT_EQ(m.pc().read_linear8(0xC0000), 0x55);
}

// Past the adapter's option ROM nothing is installed: the bus reads FFh there, byte by byte and
// in spans, and a new machine has no memory behind it (no page of the mapping is in use).
TEST(PcMemory, RomSpaceWithoutARomReadsFFhAndHoldsNoMemory) {
    const struct {
        const char* adapter;
        uint32_t first_absent;  // where the installed ROM ends
    } cases[] = {
        {"--adapter=vga", 0xC8000}, {"--adapter=ega", 0xC8000}, {"--adapter=cga", 0xC0000}};
    const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    for (const auto& c : cases) {
        Machine m({c.adapter});
        const uint8_t* memory = m.state().memory;
        const uintptr_t first = (uintptr_t(memory + c.first_absent) + page - 1) & ~(page - 1);
        const uintptr_t end = uintptr_t(memory + platform::ADDRESS_SPACE_BYTES) & ~(page - 1);
        std::vector<unsigned char> resident((end - first) / page);
        ASSERT_EQ(mincore(reinterpret_cast<void*>(first), end - first, resident.data()), 0);
        size_t in_use = 0;
        for (const unsigned char r : resident)
            in_use += r & 1;
        EXPECT_EQ(in_use, 0u) << c.adapter << ": pages in use of " << resident.size();

        std::vector<uint8_t> span(0x200);
        m.pc().copy_out(span.data(), platform::FarPtr{0, uint16_t((c.first_absent - 0x100) >> 4)},
                        uint32_t(span.size()));
        for (uint32_t i = 0; i < span.size(); ++i) {
            const uint32_t linear = c.first_absent - 0x100 + i;
            EXPECT_EQ(span[i], m.pc().read_linear8(linear)) << c.adapter << std::hex << linear;
            if (linear >= c.first_absent) {
                EXPECT_EQ(span[i], 0xFF) << c.adapter << std::hex << linear;
            }
        }
        EXPECT_EQ(m.pc().read16(0xFFFF, 0x000E), 0xFFFF) << c.adapter;
    }
}

}  // namespace
}  // namespace platform_test
