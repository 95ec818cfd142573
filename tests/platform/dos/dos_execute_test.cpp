// DOS load-and-execute: what DOS makes of the parent's request (the file's kind, the launch it
// hands to the host, the child's PSP), and the bookkeeping around the run.
#include "platform/dos/dos_execute.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/exe_header.h"
#include "platform/dos/memory_arena.h"
#include "platform/dos/program_loader.h"
#include "tests/support/machine_fixture.h"

namespace platform_test {
namespace {

namespace fs = std::filesystem;
using platform::ProgramLaunch;

// What the host was asked to run, and the machine as the child found it.
class RecordingServices final : public platform::ProcessServices {
  public:
    // Starts nothing: it keeps the request and answers with the exit code the test has chosen. The
    // tail must be copied here, during the call, because the child's memory is released once the
    // run is over.
    int run_program(Pc& pc, const ProgramLaunch& launch) override {
        this->launch = launch;
        depth_during_run = pc.state().chain.depth;
        // The command tail in a PSP is a length byte followed by the text, so the characters begin
        // at tail + 1.
        const uint32_t tail =
            (uint32_t{launch.start.psp_segment} << 4) + platform::psp::COMMAND_TAIL;
        const uint8_t length = pc.state().memory[tail];
        child_tail.assign(reinterpret_cast<const char*>(&pc.state().memory[tail + 1]), length);
        return exit_code;
    }
    void host_output(uint8_t) override {}

    // Set by a test before the call. -1 stands for a program that the host could not start.
    int exit_code = 0;
    // Empty as long as the host has not been asked to run anything, which is how the refusals are
    // checked.
    std::optional<ProgramLaunch> launch;
    uint32_t depth_during_run = 0;
    std::string child_tail;
};

constexpr uint16_t PARENT_PARAGRAPHS = 0x100;
// Offsets in the parent's data segment: the name has 80h bytes with its closing zero, the seven
// words of the parameter block take 80h-8Dh, and the tail starts with its length byte at A0h.
constexpr uint16_t NAME_OFFSET = 0x00, BLOCK_OFFSET = 0x80, TAIL_OFFSET = 0xA0;
constexpr uint16_t NO_FCB = 0xFFFF;

// A parent program with a small block, a drive and a directory of the platform's programs.
class DosExecute : public ::testing::Test {
  protected:
    // The order matters: the directories go into the configuration before the board's bus is made
    // from it, and the Pc can only be made once the parent is loaded and its start is known.
    void SetUp() override {
        char pattern[] = "/tmp/atelier-dos-execute-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        fs::create_directory(drive());
        fs::create_directory(programs());
        std::strncpy(m_.state().config.drive_root, drive().c_str(), platform::PATH_CAPACITY - 1);
        std::strncpy(m_.state().config.program_dir, programs().c_str(),
                     platform::PATH_CAPACITY - 1);
        const platform::LoadResult parent =
            platform::load_first_program(m_.state(), "PARENT.EXE", nullptr, {});
        ASSERT_EQ(parent.error, 0) << parent.reason;
        // Cuts the parent's block down to 100h paragraphs (4 KB), so that the arena has room for
        // the children.
        ASSERT_EQ(
            platform::arena_resize(m_.state(), parent.start.psp_segment, PARENT_PARAGRAPHS).error,
            0);
        pc_.emplace(m_.state(), services_, parent.start, platform::board_bus(m_.state().config));
        // Counts the parent as the first level, so a child must see a depth of 2.
        m_.state().chain.depth = 1;
    }
    void TearDown() override {
        // The overload with an error code does not throw, so a failed removal cannot end the test
        // run from the teardown.
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    fs::path drive() const { return root_ / "drive"; }
    fs::path programs() const { return root_ / "programs"; }

    // The temporary stream is closed at the end of its statement, so the file is complete before
    // its permissions change. Without `runs` it gets no execute permission.
    static void write_file(const fs::path& path, const std::vector<uint8_t>& bytes, bool runs) {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        if (runs) fs::permissions(path, fs::perms::owner_all);
    }

    // INT 21h with AX=`ax` for `name` with command tail `tail`: the registers it hands back.
    Regs execute(const std::string& name, const std::string& tail, uint16_t ax = 0x4B00) {
        Pc& pc = *pc_;
        // Ten hexadecimal paragraphs are 100h bytes, which puts the data just after the parent's
        // PSP.
        const uint16_t data = static_cast<uint16_t>(pc.program().psp_segment + 0x10);
        // Runs one step past the name to write the zero that ends it.
        for (size_t i = 0; i <= name.size(); ++i)
            pc.write8(data, static_cast<uint16_t>(NAME_OFFSET + i),
                      i < name.size() ? static_cast<uint8_t>(name[i]) : 0);
        pc.write8(data, TAIL_OFFSET, static_cast<uint8_t>(tail.size()));
        for (size_t i = 0; i < tail.size(); ++i)
            pc.write8(data, static_cast<uint16_t>(TAIL_OFFSET + 1 + i),
                      static_cast<uint8_t>(tail[i]));
        // The words are the environment segment (0 asks for the parent's), then offset and segment
        // of the command tail and of the two FCBs. The tail's pointer leads to its length byte,
        // not to its first character.
        const uint16_t block[] = {0, TAIL_OFFSET, data, 0, NO_FCB, 0, NO_FCB};
        for (size_t i = 0; i < std::size(block); ++i)
            pc.write16(data, static_cast<uint16_t>(BLOCK_OFFSET + i * 2), block[i]);
        Regs r;
        r.ax = ax;
        r.ds = data;
        r.dx = NAME_OFFSET;
        r.es = data;
        r.bx = BLOCK_OFFSET;
        // The registers are changed in place, so `r` holds the request before the call and the
        // answer, with carry, after it.
        pc.intr(0x21, r);
        return r;
    }

    // The Pc works on the machine's state and the services, so it is declared after both and
    // destroyed before them.
    Machine m_;
    RecordingServices services_;
    std::optional<Pc> pc_;
    fs::path root_;
};

// An MZ image laid out as the hypertexts are: four relocations, the reader's entry and stack.
std::vector<uint8_t> hypertext_like_image() {
    platform::ExeHeader h;
    // Three paragraphs are 48 bytes, enough for the 28 bytes of MZ header fields and four
    // relocations of 4 bytes each, 44 in all.
    h.header_paragraphs = 3;
    h.relocation_count = 4;
    h.relocation_table_offset = platform::EXE_HEADER_FIELDS_BYTES;
    h.initial_cs = 0x0010;
    h.initial_ip = 0x050D;
    h.initial_sp = 0x0100;
    std::vector<uint8_t> file(platform::exe_header_bytes(h) + 0x200, 0);
    // The size fields must be set before the header is written, or the file would carry the old
    // ones.
    platform::set_exe_file_bytes(h, static_cast<uint32_t>(file.size()));
    platform::write_exe_header(h, file);
    for (uint16_t i = 0; i < 4; ++i)
        platform::write_exe_relocation(h, file, i, {static_cast<uint16_t>(0x100 + 2 * i), 0});
    return file;
}

TEST_F(DosExecute, WhatRunsFollowsTheFilesKind) {
    const char* shell = std::getenv("SHELL");
    // The expected shell is worked out from the environment of the test run, with /bin/sh where
    // SHELL is unset or empty, so the cases hold on any host.
    const std::string host_shell = shell && *shell ? shell : "/bin/sh";
    // The files' kinds differ in contents and permission: a script that may be executed, an MZ
    // image that may not, and an empty reader that only has to exist and be executable, since
    // nothing is really started. The requests also use another letter case than the names on disk.
    write_file(drive() / "viewer.exe", {'#', '!', '/', 'b', 'i', 'n', '/', 's', 'h', '\n'}, true);
    write_file(drive() / "COURS.EXE", hypertext_like_image(), false);
    write_file(programs() / "hyperreader", {}, true);
    const std::string viewer = (drive() / "viewer.exe").string();
    const std::string course = (drive() / "COURS.EXE").string();
    const std::string reader = (programs() / "hyperreader").string();
    const struct {
        const char* what;
        std::string name, tail;
        std::vector<std::string> arguments;
        bool joins_machine, uses_host_terminal;
    } cases[] = {
        {"the interpreter runs one command",
         "C:\\COMMAND.COM",
         " /C ls -l",
         {host_shell, "-c", " ls -l"},
         false,
         true},
        {"the interpreter alone", "c:\\command.com", "", {host_shell}, false, true},
        {"a tab separates, and stays a tab in the command",
         "C:\\COMMAND.COM",
         "\t/C\tls",
         {host_shell, "-c", "\tls"},
         false,
         true},
        {"an outside program gets the tail's words",
         "VIEWER.EXE",
         "  NEWS.TXT\tfin ",
         {viewer, "NEWS.TXT", "fin"},
         false,
         true},
        {"a hypertext runs under the reader", "cours.exe", " /X", {reader, course}, true, false},
    };
    for (const auto& c : cases) {
        // Forgets the launch of the case before, which would otherwise pass for this one's.
        services_.launch.reset();
        const Regs r = execute(c.name, c.tail);
        ASSERT_FALSE(r.carry) << c.what << ": DOS error " << r.ax;
        ASSERT_TRUE(services_.launch) << c.what;
        EXPECT_EQ(services_.launch->arguments, c.arguments) << c.what;
        EXPECT_EQ(services_.launch->joins_machine, c.joins_machine) << c.what;
        EXPECT_EQ(services_.launch->uses_host_terminal, c.uses_host_terminal) << c.what;
        // However the arguments were split, the child's PSP must hold the tail unchanged, with its
        // blanks and tabs.
        EXPECT_EQ(services_.child_tail, c.tail) << c.what;
    }
}

TEST_F(DosExecute, RefusalsGiveTheirDosErrorsAndRunNothing) {
    write_file(drive() / "COURS.EXE", hypertext_like_image(), false);  // no hyperreader here
    write_file(drive() / "DATA.TXT", {'t', 'e', 'x', 't'}, false);
    // Opening a FIFO for reading waits for a writer, and there is none here, so code that opened
    // it to look at its contents would hang the test.
    ASSERT_EQ(mkfifo((drive() / "PIPE.EXE").c_str(), 0600), 0);
    const struct {
        const char* what;
        std::string name;
        uint16_t ax, error;
    } cases[] = {
        {"load-only is not offered", "COURS.EXE", 0x4B01, platform::DOS_ERROR_FUNCTION},
        {"no such file", "ABSENT.EXE", 0x4B00, platform::DOS_ERROR_FILE_NOT_FOUND},
        {"no platform program runs the image", "COURS.EXE", 0x4B00, platform::DOS_ERROR_BAD_FORMAT},
        {"a file that is no program", "DATA.TXT", 0x4B00, platform::DOS_ERROR_BAD_FORMAT},
        {"a FIFO, never opened", "PIPE.EXE", 0x4B00, platform::DOS_ERROR_ACCESS_DENIED},
    };
    const uint16_t free_before = platform::arena_largest_free(m_.state());
    for (const auto& c : cases) {
        const Regs r = execute(c.name, "", c.ax);
        EXPECT_TRUE(r.carry) << c.what;
        EXPECT_EQ(r.ax, c.error) << c.what;
        // Compared after each refusal, so a block claimed before the error was found must have
        // been given back.
        EXPECT_EQ(platform::arena_largest_free(m_.state()), free_before) << c.what;
    }
    EXPECT_FALSE(services_.launch);
}

// The child runs one level deeper in a block of its own; then its exit code comes back, its
// memory is free again and the depth is as before. A program the host could not start is not
// found.
TEST_F(DosExecute, ExitCodeComesBackAndTheChildsMemoryIsFreed) {
    const uint16_t free_before = platform::arena_largest_free(m_.state());
    services_.exit_code = 7;
    Regs r = execute("C:\\COMMAND.COM", "");
    ASSERT_FALSE(r.carry) << r.ax;
    EXPECT_EQ(services_.depth_during_run, 2u);
    // The child's PSP has to lie at or beyond the end of the parent's 100h paragraphs, which shows
    // that it does not share the parent's block.
    EXPECT_GE(services_.launch->start.psp_segment, pc_->program().psp_segment + PARENT_PARAGRAPHS);
    EXPECT_EQ(m_.state().chain.depth, 1u);
    EXPECT_EQ(platform::arena_largest_free(m_.state()), free_before);
    r = Regs{};
    // AH=4Dh returns the exit code in AL and the kind of ending in AH, so comparing all of AX with
    // 7 also requires a normal ending.
    r.ax = 0x4D00;
    pc_->intr(0x21, r);
    EXPECT_EQ(r.ax, 7);

    services_.exit_code = -1;
    r = execute("C:\\COMMAND.COM", "");
    EXPECT_TRUE(r.carry);
    EXPECT_EQ(r.ax, platform::DOS_ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(platform::arena_largest_free(m_.state()), free_before);
}

}  // namespace
}  // namespace platform_test
