// Runs of bytes through the bus (fill, copy in, copy out) against the same bytes one at a time:
// each adapter's modes, the planar write and read modes, the super-VGA banks of each chipset,
// memory a card lacks, and runs that cross a region's end, the window's end, a bank's end or
// the 1 MiB wrap. Both ways must leave the same memory, video memory and latches.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/video/svga_banks.h"
#include "platform/video/vga_registers.h"
#include "tests/support/machine_fixture.h"

namespace platform_test {
namespace {

using platform::FarPtr;

// The registers a case programs after its mode set, on both machines alike.
using Setup = std::function<void(Pc&)>;

// One 16-bit write sets index and value together: the low byte goes to the index port and the high
// byte to the data port after it. Index 08h with value 5Ch goes out as 5C08h.
void gc(Pc& pc, uint8_t index, uint8_t value) {
    pc.out16(platform::GRAPHICS_INDEX_PORT, static_cast<uint16_t>(index | value << 8));
}
void seq(Pc& pc, uint8_t index, uint8_t value) {
    pc.out16(platform::SEQUENCER_INDEX_PORT, static_cast<uint16_t>(index | value << 8));
}

// One run and the machine it needs. The segment test builds one with linear and count at 0,
// because prepared() reads just the options, the mode and the setup.
struct SpanCase {
    const char* what;
    std::vector<std::string> options;
    uint8_t mode;
    Setup setup;
    uint32_t linear;  // where the run starts (the linear forms)
    uint32_t count;
};

// A machine in the case's mode and registers, its memory and latches filled from `seed`.
std::unique_ptr<Machine> prepared(const SpanCase& c, uint32_t seed) {
    auto m = std::make_unique<Machine>(c.options);
    // The order matters. The mode set programs the registers and clears the video memory, so the
    // setup follows it and the random fill follows both. The fill also overwrites the interrupt
    // vectors and the BIOS data area, so a setup that calls INT 10h has to run before it.
    m->intr(0x10, ax_call(c.mode));
    if (c.setup) c.setup(m->pc());
    std::mt19937 random(seed);
    MachineState& s = m->state();
    // Stops at C0000h, so the video ROM keeps its bytes. The fill goes straight into the state,
    // not through the bus, so neither the map mask nor the banks shape it. The draws come in a
    // fixed order (memory, video memory, latches), so two machines with one seed start out equal.
    for (uint32_t i = 0; i < 0xC0000; ++i)
        s.memory[i] = static_cast<uint8_t>(random());
    for (uint8_t& b : s.video.memory)
        b = static_cast<uint8_t>(random());
    for (uint8_t& latch : s.video.latches)
        latch = static_cast<uint8_t>(random());
    return m;
}

// The first byte where two blocks differ, or -1.
long first_difference(const uint8_t* a, const uint8_t* b, size_t n) {
    // Equal blocks leave here, so the mismatch below finds a byte before the end and its offset
    // lies between 0 and n - 1.
    if (std::memcmp(a, b, n) == 0) return -1;
    return std::mismatch(a, a + n, b).first - a;
}

// Compares whole blocks, not just the run's range, so a stray write outside the run fails as well.
// The checks go on after a failure and name the part that differs.
void expect_same_machine(Machine& bytes, Machine& span, const std::string& what) {
    const MachineState& a = bytes.state();
    const MachineState& b = span.state();
    EXPECT_EQ(first_difference(a.memory, b.memory, sizeof a.memory), -1) << what << ": memory";
    EXPECT_EQ(first_difference(a.video.memory, b.video.memory, sizeof a.video.memory), -1)
        << what << ": video memory";
    EXPECT_EQ(first_difference(a.video.latches, b.video.latches, sizeof a.video.latches), -1)
        << what << ": latches";
}

// Planes 0, 1 and 3 take writes; plane 1 takes its byte from set/reset, bit 1 of 0Eh, so FFh. With
// write mode 0 and latches of 00h, a written 80h rotates to 10h, which planes 0 and 3 keep under
// the mask 5Ch, while plane 1 gets 5Ch. Plane 2 must stay as it was, and reads come from it.
const Setup PLANAR_MASKED = [](Pc& pc) {
    seq(pc, platform::SEQ_MAP_MASK, 0x0B);
    gc(pc, platform::GC_ROTATE, 0x1B);  // rotate 3, XOR
    gc(pc, platform::GC_ENABLE_SET_RESET, 0x02);
    gc(pc, platform::GC_SET_RESET, 0x0E);
    gc(pc, platform::GC_BIT_MASK, 0x5C);
    gc(pc, platform::GC_READ_MAP, 2);
};
Setup write_mode(uint8_t mode) {
    // Captures the mode by value, since the parameter is gone by the time prepared() runs the
    // setup.
    return [mode](Pc& pc) {
        PLANAR_MASKED(pc);
        // Writes the whole register, so bit 3 is 0 and reads stay in read mode 0, from the plane
        // in the read map.
        gc(pc, platform::GC_MODE, mode);
    };
}
// Bit 3 of the mode register selects read mode 1. Don't-care 0Dh leaves plane 1 out of the
// comparison with colour 5, so pixels of value 5 and of value 7 both match.
const Setup COLOUR_COMPARE = [](Pc& pc) {
    gc(pc, platform::GC_MODE, 0x08);
    gc(pc, platform::GC_COLOUR_COMPARE, 0x05);
    gc(pc, platform::GC_COLOUR_DONT_CARE, 0x0D);
};
const Setup PARADISE_TOP_BANK = [](Pc& pc) {
    // The lock has to be opened first, because a bank write to a locked chip is ignored.
    gc(pc, platform::GC_PARADISE_LOCK, 0x05);
    gc(pc, platform::GC_PARADISE_BANK, 0x7C);  // 496 KiB: the window runs past the memory's end
};
// The low byte B2h is the index and 0Ah the value, with the bank in bits 1-4: 0Ah >> 1 = 5.
const Setup ATI_BANK_5 = [](Pc& pc) { pc.out16(platform::ATI_EXTENDED_PORT, 0x0AB2); };
const Setup TRIDENT_BANK_6 = [](Pc& pc) {
    pc.out8(platform::SEQUENCER_INDEX_PORT, platform::SEQ_TRIDENT_VERSION);
    // The read itself counts, not its result: it switches the chip to the mode in which the next
    // write sets the bank.
    pc.in8(platform::SEQUENCER_DATA_PORT);
    // The register takes the bank with bit 1 inverted, so bank 6 is written as 04h.
    seq(pc, platform::SEQ_TRIDENT_MODE_1, 0x06 ^ 0x02);
};
// The high half of the byte is the read bank and the low half the write bank. Two different banks
// show up a run that uses one of them for both directions.
const Setup TSENG_READ_2_WRITE_7 = [](Pc& pc) {
    pc.out8(platform::TSENG_SEGMENT_SELECT_PORT, 0x27);
};
// Bits 2-3 of 0Dh place the window at B8000h with 32 KiB, and bit 0 keeps graphics on.
// A000h-B7FFFh then lies outside the window.
const Setup MAP_AT_B8000 = [](Pc& pc) { gc(pc, platform::GC_MISC, 0x0D); };
// One plane in the map mask, which takes the bytes as they are; then what changes that.
const Setup ONE_PLANE = [](Pc& pc) { seq(pc, platform::SEQ_MAP_MASK, 0x04); };
// Set/reset now supplies plane 2, the one plane in the mask, so it gets FFh whatever byte the run
// carries.
const Setup ONE_PLANE_WITH_SET_RESET = [](Pc& pc) {
    ONE_PLANE(pc);
    gc(pc, platform::GC_SET_RESET, 0x04);
    gc(pc, platform::GC_ENABLE_SET_RESET, 0x04);
};
const Setup ONE_PLANE_THEN_B8000 = [](Pc& pc) {
    ONE_PLANE(pc);
    MAP_AT_B8000(pc);
};
const Setup ONE_PLANE_THEN_CHAIN_4 = [](Pc& pc) {
    ONE_PLANE(pc);
    // Bit 3 turns chain 4 on while the map mask still names one plane, so what held for a
    // one-plane run has to be judged again after this write.
    seq(pc, platform::SEQ_MEMORY_MODE, 0x0E);
};
// A mode set on top of the one-plane mask: nothing chosen for the planar mode may outlive it.
const Setup ONE_PLANE_THEN_MODE_13H = [](Pc& pc) {
    ONE_PLANE(pc);
    platform::Regs r = ax_call(0x13);
    pc.intr(0x10, r);
};

std::vector<SpanCase> span_cases() {
    const std::vector<std::string> vga = {"--adapter=vga"};
    // The runs are placed around borders. The first starts at 9FFF0h and ends before B0010h: 16
    // bytes of conventional memory, the 64 KiB window and 16 bytes beyond it. The last starts at
    // FFF00h, so its second 100h bytes pass 1 MiB and wrap to address 0. A null setup leaves the
    // registers as the mode set made them.
    return {
        {"planar, from conventional memory across the window into B0000h", vga, 0x12, nullptr,
         0x9FFF0, 0x10020},
        {"planar, map mask, rotation, set/reset, bit mask", vga, 0x12, PLANAR_MASKED, 0xA1234, 300},
        {"planar, one plane", vga, 0x12, ONE_PLANE, 0xAFF00, 0x200},
        {"planar, one plane with set/reset", vga, 0x12, ONE_PLANE_WITH_SET_RESET, 0xA0010, 0x100},
        {"EGA, one plane, then its memory at B8000h",
         {"--adapter=ega"},
         0x10,
         ONE_PLANE_THEN_B8000,
         0xAFFF0,
         0x8020},
        {"one plane, then chain 4", vga, 0x12, ONE_PLANE_THEN_CHAIN_4, 0xA0000, 0x400},
        {"one plane, then mode 13h", vga, 0x12, ONE_PLANE_THEN_MODE_13H, 0xA0000, 0x400},
        {"planar, write mode 1", vga, 0x12, write_mode(1), 0xA0010, 200},
        {"planar, write mode 2", vga, 0x12, write_mode(2), 0xA0010, 200},
        {"planar, write mode 3", vga, 0x12, write_mode(3), 0xAFF00, 0x200},
        {"planar, colour compare", vga, 0x12, COLOUR_COMPARE, 0xA8000, 0x1000},
        {"EGA planar", {"--adapter=ega"}, 0x10, PLANAR_MASKED, 0xA0000, 0x8000},
        {"EGA with its memory mapped at B8000h",
         {"--adapter=ega"},
         0x10,
         MAP_AT_B8000,
         0xAFFF0,
         0x8020},
        {"chain 4, from conventional memory in", vga, 0x13, nullptr, 0x9FF00, 0x400},
        {"Paradise, the bank's window past 512 KiB",
         {"--adapter=vga", "--svga=paradise"},
         0x5F,
         PARADISE_TOP_BANK,
         0xA0000,
         0x10000},
        {"ATI bank 5", {"--adapter=vga", "--svga=ati"}, 0x62, ATI_BANK_5, 0xAFE00, 0x400},
        {"Trident bank 6",
         {"--adapter=vga", "--svga=trident"},
         0x5D,
         TRIDENT_BANK_6,
         0xA0100,
         0x800},
        {"Tseng, read bank 2 and write bank 7",
         {"--adapter=vga", "--svga=tseng"},
         0x2E,
         TSENG_READ_2_WRITE_7,
         0xAF000,
         0x2000},
        {"VGA text memory and the ROM", vga, 0x03, nullptr, 0xBFF00, 0x200},
        {"CGA: nothing at B0000h, plain memory at B8000h",
         {"--adapter=cga"},
         0x06,
         nullptr,
         0xAFFF0,
         0x8020},
        {"Hercules: plain memory at B0000h",
         {"--adapter=hercules"},
         0x07,
         nullptr,
         0xAFF00,
         0x10200},
        {"no adapter: nothing from A0000h to BFFFFh",
         {"--adapter=none"},
         0x03,
         nullptr,
         0x9FFF0,
         0x20020},
        {"the ROM, then the 1 MiB wrap", vga, 0x13, nullptr, 0xFFF00, 0x200},
    };
}

enum class Op { Fill, CopyIn, CopyOut };
const Op OPS[] = {Op::Fill, Op::CopyIn, Op::CopyOut};
const char* op_name(Op op) {
    return op == Op::Fill ? "fill" : op == Op::CopyIn ? "copy in" : "copy out";
}

// A run by linear address, one byte at a time.
std::vector<uint8_t> by_bytes(Op op, Pc& pc, uint32_t linear, const std::vector<uint8_t>& in) {
    // Stays zero for a fill and a copy in, here and in by_span(), so the results differ just where
    // a copy out read something else.
    std::vector<uint8_t> out(in.size());
    for (uint32_t i = 0; i < in.size(); ++i) {
        if (op == Op::Fill) pc.write_linear8(linear + i, in[0]);
        if (op == Op::CopyIn) pc.write_linear8(linear + i, in[i]);
        if (op == Op::CopyOut) out[i] = pc.read_linear8(linear + i);
    }
    return out;
}

// The same run as one span.
std::vector<uint8_t> by_span(Op op, Pc& pc, uint32_t linear, const std::vector<uint8_t>& in) {
    std::vector<uint8_t> out(in.size());
    const auto count = static_cast<uint32_t>(in.size());
    // A fill takes its value from the first input byte, so a run needs a count of at least 1.
    if (op == Op::Fill) pc.fill_linear(linear, count, in[0]);
    if (op == Op::CopyIn) pc.copy_in_linear(linear, in.data(), count);
    if (op == Op::CopyOut) pc.copy_out_linear(out.data(), linear, count);
    return out;
}

TEST(MemorySpan, ARunLeavesWhatItsBytesOneAtATimeLeave) {
    uint32_t seed = 1;
    for (const SpanCase& c : span_cases()) {
        for (const Op op : OPS) {
            const std::string what = std::string(c.what) + ", " + op_name(op);
            std::vector<uint8_t> in(c.count);
            // The seed moves on with each run, and the failure text names the case and the
            // operation.
            std::mt19937 random(++seed);
            for (uint8_t& b : in)
                b = static_cast<uint8_t>(random());
            // Two new machines for each operation, because a run changes the memory, or the
            // latches, that the next would start from.
            auto bytes = prepared(c, seed);
            auto span = prepared(c, seed);
            EXPECT_EQ(by_bytes(op, bytes->pc(), c.linear, in),
                      by_span(op, span->pc(), c.linear, in))
                << what << ": what the run read";
            // Needed after a copy out too, since planar reads load the latches.
            expect_same_machine(*bytes, *span, what);
        }
    }
}

// By segment:offset the offset wraps inside the segment, as a string instruction's does.
TEST(MemorySpan, ASegmentRunWrapsItsOffsetInsideTheSegment) {
    const SpanCase c = {"chain 4", {"--adapter=vga"}, 0x13, nullptr, 0, 0};
    const FarPtr start{0xFFF0, 0xA000};
    // 10h bytes reach the segment's end at A000:FFFF, and the other 20h go on from A000:0000.
    constexpr uint32_t COUNT = 0x30;
    std::vector<uint8_t> in(COUNT);
    for (uint32_t i = 0; i < COUNT; ++i)
        in[i] = static_cast<uint8_t>(0x40 + i);
    for (const Op op : OPS) {
        auto bytes = prepared(c, 7);
        auto span = prepared(c, 7);
        std::vector<uint8_t> read_bytes(COUNT), read_span(COUNT);
        for (uint32_t i = 0; i < COUNT; ++i) {
            // The cast to 16 bits makes the wrap: FFF0h + 10h becomes 0000h, with the segment
            // unchanged.
            const FarPtr at{static_cast<uint16_t>(start.offset + i), start.segment};
            if (op == Op::Fill) bytes->pc().write8(at, in[0]);
            if (op == Op::CopyIn) bytes->pc().write8(at, in[i]);
            if (op == Op::CopyOut) read_bytes[i] = bytes->pc().read8(at);
        }
        if (op == Op::Fill) span->pc().fill(start, COUNT, in[0]);
        if (op == Op::CopyIn) span->pc().copy_in(start, in.data(), COUNT);
        if (op == Op::CopyOut) span->pc().copy_out(read_span.data(), start, COUNT);
        EXPECT_EQ(read_bytes, read_span) << op_name(op);
        expect_same_machine(*bytes, *span, op_name(op));
    }
    // And the wrap reaches the segment's start, not the next segment.
    auto m = prepared(c, 9);
    m->pc().fill(FarPtr{0xFFFF, 0x5000}, 2, 0xAB);
    EXPECT_EQ(m->state().memory[0x5FFFF], 0xAB);
    // Without the wrap the second byte would land at 60000h.
    EXPECT_EQ(m->state().memory[0x50000], 0xAB);
}

}  // namespace
}  // namespace platform_test
