// Text files opened for appending through DOS's file handles, the command-line parameters
// and the DOS clock, as the console library reaches them.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/crt/command_line.h"
#include "platform/crt/crt.h"
#include "platform/crt/dos_clock.h"
#include "platform/crt/runtime_error.h"
#include "platform/crt/text_file.h"
#include "platform/dos/file_services.h"
#include "platform/dos/memory_arena.h"
#include "platform/dos/program_loader.h"
#include "tests/console/crt_fixture.h"

namespace console_test {
namespace {

using platform::Regs;

using test_support::read_file;
using test_support::regs;

void write_file(const std::filesystem::path& path, const std::string& bytes) {
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before the code under test opens it. An existing file is replaced.
    std::ofstream(path, std::ios::binary) << bytes;
}

// Appends one short line to the file named `name` on the machine's drive.
std::optional<int> append_line(ConsoleMachine& m, const std::string& name,
                               const std::string& text) {
    crt::Crt crt(m.pc());
    // A run-time error in one of the calls leaves the body at once and its number becomes the
    // result; the later calls, the close included, are then skipped. When all of them return, the
    // result is empty.
    return exit_code_of([&] {
        crt::TextFile f;
        crt::assign_file(crt, f, name);
        crt::append_file(crt, f);
        crt::write_file_text(crt, f, text);
        // The number 5 in width 3 gives two spaces and the digit, so the text "new" makes the line
        // "new  5".
        crt::write_file_integer(crt, f, 5, 3);
        crt::write_file_line_end(crt, f);
        crt::close_file(crt, f);
    });
}

TEST(TextFile, AppendsBehindTheLastByteThroughItsBuffer) {
    ConsoleMachine m;
    const auto drive = m.make_drive();
    write_file(drive / "NEWS.TXT", "head\r\n");
    crt::Crt crt(m.pc());
    const auto code = exit_code_of([&] {
        crt::TextFile f;
        // The lower-case name has to reach NEWS.TXT on the host drive.
        crt::assign_file(crt, f, "news.txt");
        crt::append_file(crt, f);
        // These 127 characters are one fewer than the buffer's 128 bytes, so the file on disk must
        // not have changed yet.
        crt::write_file_text(crt, f, std::string(127, 'a'));
        EXPECT_EQ(read_file(drive / "NEWS.TXT"), "head\r\n");  // still in the buffer
        // The 128th character fills the buffer and must send it to the disk without waiting for
        // the close: 6 bytes of the old line plus 128 new ones.
        crt::write_file_text(crt, f, "b");
        EXPECT_EQ(read_file(drive / "NEWS.TXT").size(), 6u + 128u);  // the buffer filled
        crt::write_file_line_end(crt, f);
        crt::close_file(crt, f);
    });
    EXPECT_EQ(code, std::nullopt);
    EXPECT_EQ(read_file(drive / "NEWS.TXT"), "head\r\n" + std::string(127, 'a') + "b\r\n");
}

// A Ctrl-Z among the last 128 bytes cuts the file at the first of them; one further back
// stays in place.
TEST(TextFile, CtrlZNearTheEndIsCutAway) {
    // The last two cases lie on either side of the limit. With 128 letters the file has 130 bytes,
    // the last 128 start at offset 2, and the Ctrl-Z at offset 1 stays. With 127 letters it has
    // 129 bytes, the last 128 start at offset 1, and the Ctrl-Z there cuts the file to "x".
    const struct {
        std::string before, after;
    } cases[] = {
        {"abc\x1A", "abc"},
        {"abc\x1A\x1Ajunk\x1A", "abc"},
        {"\x1A", ""},
        {"", ""},
        {"x\x1A" + std::string(128, 'y'), "x\x1A" + std::string(128, 'y')},
        {"x\x1A" + std::string(127, 'y'), "x"},
    };
    for (const auto& c : cases) {
        ConsoleMachine m;
        const auto drive = m.make_drive();
        write_file(drive / "NEWS.TXT", c.before);
        EXPECT_EQ(append_line(m, "NEWS.TXT", "new"), std::nullopt);
        // The length printed on a failure identifies the case without putting control characters
        // in the log: 4, 10, 1, 0, 130 and 129 bytes.
        EXPECT_EQ(read_file(drive / "NEWS.TXT"), c.after + "new  5\r\n") << c.before.size();
    }
}

TEST(TextFile, FailuresStopWithTheirRunTimeErrors) {
    ConsoleMachine m;
    const auto drive = m.make_drive();
    std::filesystem::create_directory(drive / "SUB");
    write_file(drive / "LOCKED.TXT", "keep");
    // Write permission is taken away on the host, and the DOS side has to turn that into its own
    // access error.
    chmod((drive / "LOCKED.TXT").c_str(), 0444);
    // A missing file and a missing directory on the way to it have different errors. A directory
    // named as the file counts as access denied, and an empty name as a file not found.
    const struct {
        const char* name;
        int error;
    } cases[] = {
        {"MISSING.TXT", crt::ERROR_FILE_NOT_FOUND},
        {"NOWHERE\\NEWS.TXT", crt::ERROR_PATH_NOT_FOUND},
        {"LOCKED.TXT", crt::ERROR_ACCESS_DENIED},
        {"SUB", crt::ERROR_ACCESS_DENIED},
        {"", crt::ERROR_FILE_NOT_FOUND},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(append_line(m, c.name, "x"), c.error);
    }
    // Appending must not create a file that was missing.
    EXPECT_FALSE(std::filesystem::exists(drive / "MISSING.TXT"));
    EXPECT_EQ(read_file(drive / "LOCKED.TXT"), "keep");
    // The output of all the cases has collected in one string, so the search looks for the access
    // error's message anywhere in it.
    EXPECT_NE(m.dos_output().find("Runtime error 005 at "), std::string::npos);
    crt::Crt crt(m.pc());
    // This file variable has had neither a name assigned nor an open, so the first write must stop
    // the program.
    crt::TextFile never_opened;
    EXPECT_EQ(exit_code_of([&] { crt::write_file_text(crt, never_opened, "x"); }),
              crt::ERROR_FILE_NOT_OPEN);
}

// A FIFO on the drive is no file to seek in: every access refuses it at once, where a plain
// open would wait for the other end.
TEST(DosFileServices, AFifoIsRefusedWithoutWaiting) {
    ConsoleMachine m;
    const auto drive = m.make_drive();
    ASSERT_EQ(mkfifo((drive / "PIPE.TXT").c_str(), 0600), 0);
    const uint16_t data = static_cast<uint16_t>(m.pc().program().psp_segment + 0x10);
    const char name[] = "PIPE.TXT";
    for (size_t i = 0; i < sizeof name; ++i)
        m.pc().write8(data, static_cast<uint16_t>(i), static_cast<uint8_t>(name[i]));
    for (uint16_t open : {0x3D00, 0x3D01, 0x3D02}) {
        const Regs r = m.machine.intr(0x21, regs(open).ds(data));
        EXPECT_TRUE(r.carry) << open;
        EXPECT_EQ(r.ax, platform::DOS_ERROR_ACCESS_DENIED) << open;
    }
}

// The DOS services underneath: handles from the PSP's table, the file pointer, reads, writes
// and the cut, and the errors of bad handles and access.
TEST(DosFileServices, HandlesPointerReadWriteAndCut) {
    ConsoleMachine m;
    const auto drive = m.make_drive();
    write_file(drive / "DATA.BIN", "0123456789");
    const uint16_t data = static_cast<uint16_t>(m.pc().program().psp_segment + 0x10);
    const char name[] = "c:\\data.bin";
    for (size_t i = 0; i < sizeof name; ++i)
        m.pc().write8(data, static_cast<uint16_t>(i), static_cast<uint8_t>(name[i]));
    Regs r = m.machine.intr(0x21, regs(0x3D00).ds(data).dx(0));  // read only
    ASSERT_FALSE(r.carry);
    const uint16_t reader = r.ax;
    EXPECT_EQ(reader, 5);  // the first handle after the five standard ones
    EXPECT_NE(m.pc().read8(m.pc().program().psp_segment, 0x18 + 5), 0xFF);
    r = {};
    r.ax = 0x4202;  // from the end
    r.bx = reader;
    r.cx = 0xFFFF;
    r.dx = 0xFFFD;  // -3
    r = m.machine.intr(0x21, r);
    EXPECT_EQ(r.ax, 7);
    EXPECT_EQ(r.dx, 0);
    r = {};
    r.ax = 0x3F00;
    r.bx = reader;
    r.cx = 10;
    r.ds = data;
    r.dx = 0x40;
    r = m.machine.intr(0x21, r);
    EXPECT_EQ(r.ax, 3);
    EXPECT_EQ(m.pc().read8(data, 0x40), '7');
    r = {};
    r.ax = 0x4000;  // a read-only handle refuses writes
    r.bx = reader;
    r.cx = 1;
    r = m.machine.intr(0x21, r);
    EXPECT_TRUE(r.carry);
    EXPECT_EQ(r.ax, platform::DOS_ERROR_ACCESS_DENIED);
    r = {};
    r.ax = 0x4200;
    r.bx = reader;
    r.cx = 0xFFFF;
    r.dx = 0xFFFF;  // before the start
    r = m.machine.intr(0x21, r);
    EXPECT_TRUE(r.carry);

    r = {};
    r.ax = 0x3D01;  // write only
    r.ds = data;
    r.dx = 0;
    r = m.machine.intr(0x21, r);
    ASSERT_FALSE(r.carry);
    const uint16_t writer = r.ax;
    EXPECT_EQ(writer, 6);
    r = {};
    r.ax = 0x4200;
    r.bx = writer;
    r.dx = 4;
    m.machine.intr(0x21, r);
    r = {};
    r.ax = 0x4000;
    r.bx = writer;
    r.cx = 2;
    r.ds = data;
    r.dx = 0x40;  // "78"
    r = m.machine.intr(0x21, r);
    EXPECT_EQ(r.ax, 2);
    r = {};
    r.ax = 0x4000;
    r.bx = writer;
    r.cx = 0;  // cut here
    r = m.machine.intr(0x21, r);
    EXPECT_FALSE(r.carry);
    EXPECT_EQ(read_file(drive / "DATA.BIN"), "012378");

    for (uint16_t handle : {reader, writer}) {
        r = {};
        r.ax = 0x3E00;
        r.bx = handle;
        EXPECT_FALSE(m.machine.intr(0x21, r).carry);
        EXPECT_EQ(m.pc().read8(m.pc().program().psp_segment, 0x18 + handle), 0xFF);
        EXPECT_EQ(m.machine.intr(0x21, r).ax, platform::DOS_ERROR_INVALID_HANDLE);
    }
    r = {};
    r.ax = 0x3D03;  // no such access code
    r.ds = data;
    r = m.machine.intr(0x21, r);
    EXPECT_TRUE(r.carry);
    EXPECT_EQ(r.ax, platform::DOS_ERROR_INVALID_ACCESS);
    r = {};
    r.ax = 0x4000;  // handle 1 is the console
    r.bx = 1;
    r.cx = 3;
    r.ds = data;
    r.dx = 0x40;
    EXPECT_EQ(m.machine.intr(0x21, r).ax, 3);
    EXPECT_EQ(m.dos_output(), "789");
}

// Opens `name` (already in memory at data:0) for reading; the handle, or -1 with carry.
int open_for_reading(platform::Pc& pc, uint16_t data) {
    Regs r;
    r.ax = 0x3D00;
    r.ds = data;
    pc.intr(0x21, r);
    return r.carry ? -1 : r.ax;
}

size_t open_descriptors() {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                             std::filesystem::directory_iterator()));
}

// Each program's open files are its own: a second program in the same machine fills a whole
// handle table of its own while the first holds all of its handles, and the host files of a
// program close when its process state goes.
TEST(DosFileServices, EachProgramHasAFileTableOfItsOwn) {
    constexpr int FREE_HANDLES = 15;  // 20 in the PSP less the five standard ones
    ConsoleMachine m;
    const auto drive = m.make_drive();
    write_file(drive / "DATA.BIN", "0123456789");
    const uint16_t data = static_cast<uint16_t>(m.pc().program().psp_segment + 0x10);
    const char name[] = "DATA.BIN";
    for (size_t i = 0; i < sizeof name; ++i)
        m.pc().write8(data, static_cast<uint16_t>(i), static_cast<uint8_t>(name[i]));
    for (int i = 0; i < FREE_HANDLES; ++i)
        ASSERT_GE(open_for_reading(m.pc(), data), 0) << "first program, file " << i;
    EXPECT_EQ(open_for_reading(m.pc(), data), -1);

    const size_t descriptors_before = open_descriptors();
    {
        // The first program gives back memory for the second, as before a start.
        ASSERT_EQ(platform::arena_resize(m.state(), m.pc().program().psp_segment, 0x100).error, 0);
        platform::LoadRequest request;
        request.dos_name = "C:\\SECOND.EXE";
        const platform::LoadResult second = platform::load_native_program(m.state(), request);
        ASSERT_EQ(second.error, 0) << second.reason;
        platform_test::StubServices services;
        platform::Pc pc(m.state(), services, second.start, platform::board_bus(m.state().config));
        for (int i = 0; i < FREE_HANDLES; ++i)
            ASSERT_GE(open_for_reading(pc, data), 0) << "second program, file " << i;
        EXPECT_EQ(open_descriptors(), descriptors_before + FREE_HANDLES);
    }
    EXPECT_EQ(open_descriptors(), descriptors_before);

    // The first program's handles still read its files.
    const Regs r = m.machine.intr(0x21, regs(0x3F00).bx(5).cx(4).ds(data).dx(0x40));
    EXPECT_FALSE(r.carry);
    EXPECT_EQ(r.ax, 4);
    EXPECT_EQ(m.pc().read8(data, 0x43), '3');
}

// As on an 8086, a buffer that passes its segment's end goes on at the segment's start.
TEST(DosFileServices, AReadOrWriteBufferWrapsInsideItsSegment) {
    ConsoleMachine m;
    const auto drive = m.make_drive();
    write_file(drive / "DATA.BIN", "0123456789");
    write_file(drive / "COPY.BIN", "");
    const uint16_t data = static_cast<uint16_t>(m.pc().program().psp_segment + 0x10);
    const auto open = [&](const char* name, uint16_t ax) {
        for (size_t i = 0; i <= std::strlen(name); ++i)
            m.pc().write8(data, static_cast<uint16_t>(0x100 + i), static_cast<uint8_t>(name[i]));
        Regs r;
        r.ax = ax;
        r.ds = data;
        r.dx = 0x100;
        r = m.machine.intr(0x21, r);
        EXPECT_FALSE(r.carry) << name;
        return r.ax;
    };
    const auto transfer = [&](uint16_t ax, uint16_t handle) {
        Regs r;
        r.ax = ax;
        r.bx = handle;
        r.cx = 10;
        r.ds = data;
        r.dx = 0xFFFB;
        return m.machine.intr(0x21, r).ax;
    };
    EXPECT_EQ(transfer(0x3F00, open("c:\\data.bin", 0x3D00)), 10);
    EXPECT_EQ(m.pc().read8(data, 0xFFFF), '4');
    EXPECT_EQ(m.pc().read8(data, 0x0000), '5');
    EXPECT_EQ(m.pc().read8(data + 0x1000, 0x0000), 0) << "not into the next segment";
    EXPECT_EQ(transfer(0x4000, open("c:\\copy.bin", 0x3D01)), 10);
    EXPECT_EQ(read_file(drive / "COPY.BIN"), "0123456789");
}

TEST(CommandLine, WordsOfTheCommandTail) {
    // Spaces and tabs both separate words, a run of them counts once, and those at either end add
    // no empty word.
    ConsoleMachine m({}, " NEWS.TXT  autre\tmot ");
    EXPECT_EQ(crt::param_count(m.pc()), 3);
    EXPECT_EQ(crt::param_str(m.pc(), 1), "NEWS.TXT");
    EXPECT_EQ(crt::param_str(m.pc(), 2), "autre");
    EXPECT_EQ(crt::param_str(m.pc(), 3), "mot");
    EXPECT_EQ(crt::param_str(m.pc(), 4), "");
    // Parameter 0 is the program's own path, as given to the loader by the fixture, and is not
    // included in the count.
    EXPECT_EQ(crt::param_str(m.pc(), 0), "C:\\CONSOLE.EXE");
    ConsoleMachine blank({}, "  \t ");
    EXPECT_EQ(crt::param_count(blank.pc()), 0);
    ConsoleMachine empty;
    EXPECT_EQ(crt::param_count(empty.pc()), 0);
}

TEST(DosClock, DateAndTimeFromTheClockOption) {
    ConsoleMachine m({"--clock=2024-06-05T09:05:30"});
    const crt::DosDate d = crt::get_date(m.pc());
    const crt::DosTime t = crt::get_time(m.pc());
    EXPECT_EQ(d.year, 2024);
    EXPECT_EQ(d.month, 6);
    EXPECT_EQ(d.day, 5);
    // Days of the week count from Sunday as 0.
    EXPECT_EQ(d.day_of_week, 3);  // a Wednesday
    EXPECT_EQ(t.hour, 9);
    EXPECT_EQ(t.minute, 5);
    // Only a lower bound is checked, which leaves room for a clock that runs on from the given
    // time; starting at second 30 leaves half a minute before the minute changes.
    EXPECT_GE(t.second, 30);
}

}  // namespace
}  // namespace console_test
