// detect_adapter on each kind of machine, both builds, and the probes it relies on.
#include <gtest/gtest.h>

#include <chrono>

#include "picture/detect_adapter.h"
#include "platform/video/video_rom.h"
#include "tests/picture/picture_fixture.h"

namespace picture_test {
namespace {

using picture::DisplayAdapter;
using picture::StubBuild;
// Builds machines with different adapters, runs the detection of either build on them and compares
// the adapter code. detect goes through the same start as a real run, while later tests call the
// Hercules and memory probes directly to pin down the answers detection builds on. One test
// rewrites the ROM's functionality table before detecting, so that a single VGA machine can stand
// for several sets of modes.
constexpr auto EARLIER = StubBuild::Earlier;
constexpr auto LATER = StubBuild::Later;
// A linear address, segment * 16 + offset, because the table is changed in the machine's flat
// memory and not through a segment.
constexpr uint32_t TABLE =
    (uint32_t{platform::VIDEO_ROM_SEGMENT} << 4) + platform::ROM_FUNCTIONALITY_OFFSET;

struct DetectionCase {
    std::vector<std::string> options;
    StubBuild build;
    DisplayAdapter expected;
};

// begin_picture makes a fresh state from the loaded picture, so no result of an earlier detection
// can leak into this one.
DisplayAdapter detect(Machine& m, StubBuild build) {
    load_into(m, tools::make_picture(tools::blank_image(8, 1), build, 1));
    picture::PictureState s = picture::begin_picture(m.pc(), build);
    return picture::detect_adapter(m.pc(), s);
}

TEST(PictureDetection, EachMachineGivesItsAdapterCode) {
    // The Tseng row shows that detection alone reports a super VGA as a plain VGA. The builds part
    // ways on CGA, MDA and no adapter: the later one answers Hercules for all three.
    const DetectionCase cases[] = {
        {{"--adapter=vga"}, EARLIER, picture::ADAPTER_VGA},
        {{"--adapter=vga"}, LATER, picture::ADAPTER_VGA},
        {{"--adapter=vga", "--svga=tseng"}, LATER, picture::ADAPTER_VGA},
        // A VGA showing monochrome text: its table marks mode 07h, no Hercules answers.
        {{"--adapter=vga", "--start-mode=07"}, EARLIER, picture::ADAPTER_NONE},
        {{"--adapter=ega"}, EARLIER, picture::ADAPTER_EGA},
        {{"--adapter=ega"}, LATER, picture::ADAPTER_EGA},
        {{"--adapter=ega", "--start-mode=07"}, LATER, picture::ADAPTER_NONE},
        {{"--adapter=hercules"}, EARLIER, picture::ADAPTER_HERCULES},
        {{"--adapter=hercules"}, LATER, picture::ADAPTER_HERCULES},
        {{"--adapter=cga"}, EARLIER, picture::ADAPTER_CGA},
        {{"--adapter=cga"}, LATER, picture::ADAPTER_HERCULES},
        {{"--adapter=mda"}, EARLIER, picture::ADAPTER_NONE},
        {{"--adapter=mda"}, LATER, picture::ADAPTER_HERCULES},
        // No ROM and no memory at B000h nor at B800h.
        {{"--adapter=none"}, EARLIER, picture::ADAPTER_NONE},
        {{"--adapter=none"}, LATER, picture::ADAPTER_HERCULES},
    };
    for (const DetectionCase& c : cases) {
        Machine m(c.options);
        EXPECT_EQ(detect(m, c.build), c.expected)
            << c.options[0] << (c.options.size() > 1 ? " " + c.options[1] : "")
            << (c.build == EARLIER ? " earlier" : " later");
    }
}

// A mode has its bit at byte mode / 8, bit mode % 8. Mode 11h is 17, so byte 2 bit 1 (02h); mode
// 0Fh is 15, so byte 1 bit 7 (80h); 60h in byte 1 marks modes 0Dh and 0Eh.
struct TableCase {
    const char* what;
    uint8_t byte1, byte2;  // of the static functionality table
    bool mono_mode_bit;    // byte 0 bit 7
    const char* start_mode;
    DisplayAdapter expected;
};

TEST(PictureDetection, TheFunctionalityTableDecidesBetweenVgaEgaAndCga) {
    // The highest marked mode decides: 11h gives VGA, then 10h or 0Fh gives EGA, and neither gives
    // CGA. In the last case mode 07h is in force but unmarked, so the table is still believed;
    // with the bit set, the same start mode gave no adapter above.
    const TableCase cases[] = {
        {"mode 11h marked", 0x00, 0x02, true, "03", picture::ADAPTER_VGA},
        {"mode 10h without 11h", 0x00, 0x01, true, "03", picture::ADAPTER_EGA},
        {"mode 0Fh only", 0x80, 0x00, true, "03", picture::ADAPTER_EGA},
        {"no 640 x 350 mode", 0x60, 0x00, true, "03", picture::ADAPTER_CGA},
        {"mode 07h in force, not in the table", 0x60, 0x0F, false, "07", picture::ADAPTER_VGA},
    };
    for (const TableCase& c : cases) {
        Machine m({"--adapter=vga", std::string("--start-mode=") + c.start_mode});
        uint8_t* table = &m.state().memory[TABLE];
        // FFh and 7Fh differ in bit 7 alone, the bit for mode 07h.
        table[0] = c.mono_mode_bit ? 0xFF : 0x7F;
        table[1] = c.byte1;
        table[2] = c.byte2;
        EXPECT_EQ(detect(m, EARLIER), c.expected) << c.what;
    }
}

TEST(PictureDetection, ASilentStatusPortGivesUpAfterAboutOneTick) {
    Machine m({"--adapter=mda"});
    // A default state is enough here: this probe needs no picture loaded.
    picture::PictureState s;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(picture::probe_hercules(m.pc(), s));
    // Host time. A tick is about 55 ms, so 500 ms leaves room for a slow host and still catches a
    // probe that waits on and on.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    Machine herc({"--adapter=hercules"});
    EXPECT_TRUE(picture::probe_hercules(herc.pc(), s));
}

TEST(PictureDetection, TheMemoryProbeFindsMemoryOnlyWhereItAnswersAndPutsTheWordsBack) {
    struct ProbeCase {
        const char* adapter;
        bool at_b000, at_b800;
    };
    // MDA and Hercules answer alike at both segments, so this probe cannot tell them apart; the
    // status port in the test above does.
    const ProbeCase cases[] = {{"--adapter=cga", false, true},
                               {"--adapter=none", false, false},
                               {"--adapter=mda", true, true},
                               {"--adapter=hercules", true, true}};
    for (const ProbeCase& c : cases) {
        Machine m({c.adapter});
        // A known word for the probe to disturb and restore. It is read back further down just
        // where memory answers at B000h, since elsewhere there is nothing to hold it.
        m.pc().write16(picture::MONO_SEGMENT, 6, 0x1234);
        EXPECT_EQ(picture::probe_video_memory(m.pc(), picture::MONO_SEGMENT), c.at_b000)
            << c.adapter;
        EXPECT_EQ(picture::probe_video_memory(m.pc(), picture::COLOUR_SEGMENT), c.at_b800)
            << c.adapter;
        if (c.at_b000) {
            EXPECT_EQ(m.pc().read16(picture::MONO_SEGMENT, 6), 0x1234) << c.adapter;
        }
    }
}

}  // namespace
}  // namespace picture_test
