// INT 21h as a program loaded by DOS calls it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dos/memory_arena.h"
#include "platform/dos/program_loader.h"
#include "tests/support/machine_fixture.h"

namespace platform_test {
namespace {

// Drives the DOS and BIOS interrupts the way a loaded program would and checks the registers,
// screen and memory they leave. Program builds a machine, loads a zero-filled MZ image and makes
// it the running program; the tests then issue interrupts through dos() or the machine itself and
// read the results back. Loading has to come first, because the PSP and the memory block that the
// services report on come from it. The tests share no machine, so their order does not matter.
constexpr uint16_t TOP = 0xA000;
constexpr uint16_t COLOUR = 0xB800;

// A machine with a small program loaded as the first one, running as that program.
struct Program {
    explicit Program(const std::vector<std::string>& options = {}) : machine(options) {
        MzSpec spec;
        spec.load_module.assign(0x400, 0);
        platform::LoadRequest request;
        request.dos_name = "C:\\PROG.EXE";
        const platform::LoadResult r =
            platform::load_program(machine.state(), make_mz(spec), request);
        // A constructor cannot use the ASSERT macros, which return a value from the function, so a
        // failed load throws and GoogleTest reports the test as failed.
        if (r.error) throw std::runtime_error("load_program: " + r.reason);
        start = r.start;
        machine.run_as(start);
    }
    Regs dos(uint16_t ax, uint16_t bx = 0, uint16_t es = 0) {
        return machine.intr(0x21, regs(ax).bx(bx).es(es));
    }
    // Text mode keeps two bytes a cell, the character at the even offset and its attribute after
    // it. Row 1, column 2 is read at (1 * 80 + 2) * 2 = 164.
    std::string screen_row(int row, int count) {
        std::string text;
        for (int column = 0; column < count; ++column)
            text.push_back(static_cast<char>(machine.pc().read8(COLOUR, (row * 80 + column) * 2)));
        return text;
    }

    Machine machine;
    ProgramStart start;
};

TEST(DosServices, PrintStringGoesToTheScreenAndTheHostUpToTheDollar) {
    Program p;
    Pc& pc = p.machine.pc();
    // The $ ends the string for AH=09h and is not printed itself, so nothing from it onward may
    // reach either output.
    const std::string text = "Bonjour\r\nA\a$not this";
    for (size_t i = 0; i < text.size(); ++i)
        pc.write8(p.start.image_segment, static_cast<uint16_t>(0x20 + i), text[i]);
    const uint32_t beeps = p.machine.state().chain.beeps;
    Regs r;
    r.ax = 0x0900;
    r.ds = p.start.image_segment;
    r.dx = 0x20;
    pc.intr(0x21, r);
    EXPECT_EQ(p.machine.services().output, "Bonjour\r\nA\a");
    EXPECT_EQ(p.screen_row(0, 9), "Bonjour  ");
    EXPECT_EQ(p.screen_row(1, 3), "A  ");
    // DH is the row and DL the column: the cursor stands just after the A, because the BEL sounds
    // a beep without taking a cell.
    EXPECT_EQ(p.machine.intr(0x10, ax_call(0x0300)).dx, 0x0101);
    EXPECT_EQ(p.machine.state().chain.beeps, beeps + 1);

    Regs c;
    c.ax = 0x0200;
    c.dx = 'z';
    pc.intr(0x21, c);
    EXPECT_EQ(p.machine.services().output.back(), 'z');
    EXPECT_EQ(p.screen_row(1, 3), "Az ");
}

TEST(DosServices, VersionIsTheConfiguredOne) {
    struct VersionCase {
        std::vector<std::string> options;
        uint8_t major, minor;
    };
    for (const VersionCase& c : {VersionCase{{}, 5, 0}, VersionCase{{"--dos-version=3.30"}, 3, 30},
                                 VersionCase{{"--dos-version=6.22"}, 6, 22}}) {
        Program p(c.options);
        const Regs r = p.dos(0x3000);
        // The major number comes in AL and the minor in AH, both in binary: 3.30 gives AL=3 and
        // AH=30.
        EXPECT_EQ(r.al(), c.major);
        EXPECT_EQ(r.ah(), c.minor);
    }
}

TEST(DosServices, MouseVectorTellsWhetherADriverIsInstalled) {
    Program without({"--no-mouse"});
    const Regs none = without.dos(0x3533);
    EXPECT_EQ(none.es, 0);
    EXPECT_EQ(none.bx, 0);
    Program with;
    const Regs some = with.dos(0x3533);
    // Either half of a valid far pointer can be zero, so the two are joined before the test.
    EXPECT_NE(uint32_t{some.es} << 16 | some.bx, 0u);

    // AH=25h sets what AH=35h reads.
    with.machine.intr(0x21, regs(0x2560).ds(0x1234).dx(0x5678));
    const Regs got = with.dos(0x3560);
    EXPECT_EQ(got.es, 0x1234);
    EXPECT_EQ(got.bx, 0x5678);
    // Vector 60h lies at 0000:0180, its offset word first and its segment word after it.
    EXPECT_EQ(with.machine.pc().read16(0, 0x60 * 4), 0x5678);
}

TEST(DosServices, MemoryBlocksWithCarryAndTheLargestSizeInBx) {
    Program p;
    const uint16_t psp = p.start.psp_segment;
    ASSERT_EQ(p.machine.pc().read16(psp, platform::psp::MEMORY_TOP), TOP);

    // All memory is the program's: nothing to allocate until it shrinks.
    const Regs nothing = p.dos(0x4800, 0x0010);
    EXPECT_TRUE(nothing.carry);
    EXPECT_EQ(nothing.ax, platform::DOS_ERROR_NO_MEMORY);
    EXPECT_EQ(nothing.bx, 0);

    // With the program cut to 100h paragraphs, the next header takes segment psp + 100h and the
    // memory handed out begins one paragraph later.
    const Regs shrink = p.dos(0x4A00, 0x0100, psp);
    EXPECT_FALSE(shrink.carry);
    const Regs block = p.dos(0x4800, 0x0200);
    EXPECT_FALSE(block.carry);
    EXPECT_EQ(block.ax, psp + 0x100 + 1);

    // The new block now stands right behind the program, which therefore cannot grow; BX answers
    // the 100h it already has.
    const Regs too_big = p.dos(0x4A00, 0x0300, psp);
    EXPECT_TRUE(too_big.carry);
    EXPECT_EQ(too_big.ax, platform::DOS_ERROR_NO_MEMORY);
    EXPECT_EQ(too_big.bx, 0x100);

    const Regs freed = p.dos(0x4900, 0, block.ax);
    EXPECT_FALSE(freed.carry);
    // FFFFh can never be met, which turns the call into a query for the largest possible size. The
    // freed block and its header count towards it again.
    const Regs all = p.dos(0x4A00, 0xFFFF, psp);
    EXPECT_TRUE(all.carry);
    EXPECT_EQ(all.bx, TOP - psp);
    EXPECT_FALSE(p.dos(0x4A00, all.bx, psp).carry);
    EXPECT_EQ(platform::arena_block_end(p.machine.state(), psp), TOP);

    // 1234h lies inside the program's own block but does not start one.
    const Regs bad = p.dos(0x4900, 0, 0x1234);
    EXPECT_TRUE(bad.carry);
    EXPECT_EQ(bad.ax, platform::DOS_ERROR_BAD_BLOCK);
    const Regs bad_resize = p.dos(0x4A00, 0x10, 0x1234);
    EXPECT_TRUE(bad_resize.carry);
    EXPECT_EQ(bad_resize.ax, platform::DOS_ERROR_BAD_BLOCK);
}

TEST(DosServices, PspSegmentAndUnknownFunctions) {
    Program p;
    EXPECT_EQ(p.dos(0x5100).bx, p.start.psp_segment);
    EXPECT_EQ(p.dos(0x6200).bx, p.start.psp_segment);
    const Regs unknown = p.dos(0x7F00);
    EXPECT_TRUE(unknown.carry);
    EXPECT_EQ(unknown.ax, platform::DOS_ERROR_FUNCTION);
}

TEST(DosServices, ExitEndsTheProgramWithItsCode) {
    struct ExitCase {
        uint8_t interrupt;
        uint16_t ax;
        uint8_t code;
    };
    for (const ExitCase c :
         {ExitCase{0x21, 0x4C00, 0}, ExitCase{0x21, 0x4C07, 7}, ExitCase{0x21, 0x4CFF, 255},
          ExitCase{0x20, 0x0000, 0}, ExitCase{0x21, 0x0000, 0}}) {
        Program p;
        // The exit leaves intr() as a C++ exception, so getting past the call is the failure.
        try {
            p.machine.intr(c.interrupt, ax_call(c.ax));
            ADD_FAILURE() << std::hex << c.ax << " returned";
        } catch (const platform::ProgramExit& e) {
            EXPECT_EQ(e.code, c.code) << std::hex << c.ax;
        }
    }
}

TEST(DosServices, DateAndTimeRunFromTheClockOption) {
    Program p({"--clock=2024-03-15T10:20:30"});
    const Regs date = p.dos(0x2A00);
    EXPECT_EQ(date.cx, 2024);
    EXPECT_EQ(date.dh(), 3);
    EXPECT_EQ(date.dl(), 15);
    EXPECT_EQ(date.al(), 5) << "a Friday";
    const Regs time = p.dos(0x2C00);
    EXPECT_EQ(time.ch(), 10);
    EXPECT_EQ(time.cl(), 20);
    // The clock keeps running after the machine starts, hence the one second of slack.
    EXPECT_GE(time.dh(), 30);
    EXPECT_LE(time.dh(), 31);
    EXPECT_LT(time.dl(), 100);

    // The BIOS tick count agrees: 18.2 a second since midnight.
    const Regs ticks = p.machine.intr(0x1A, ax_call(0x0000));
    const uint32_t count = uint32_t{ticks.cx} << 16 | ticks.dx;
    // 10:20:30 is 37230 seconds after midnight, which at 1573040 ticks a day is tick 677827. The
    // 19 on top allow about one second of running time.
    EXPECT_GE(count, 677827u);
    EXPECT_LE(count, 677827u + 19);
}

}  // namespace
}  // namespace platform_test
