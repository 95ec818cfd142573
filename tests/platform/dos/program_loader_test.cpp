// DOS's loader: an MZ file placed in memory, relocated, with its environment and PSP.
#include "platform/dos/program_loader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dos/memory_arena.h"
#include "tests/support/machine_fixture.h"

namespace platform_test {
namespace {

namespace psp = platform::psp;
using platform::LoadRequest;
using platform::LoadResult;

// Builds small MZ files, has the loader place them in a machine and checks the result in raw
// memory: relocated words, PSP fields, environment and block sizes. make_mz turns an MzSpec into
// file bytes, module_of fills the load module with a known pattern and request_for supplies the
// program name and command tail. On a new machine the first program lands at fixed segments, which
// the constants below hold. The last test feeds in files that must be refused and checks the
// error, the message and that no memory stays allocated.
constexpr uint16_t TOP = 0xA000;
// The environment has 16 paragraphs from 201h, the next header is at 211h and the PSP at 212h. The
// PSP itself is 10h paragraphs, which puts the image at 222h.
constexpr uint16_t FIRST_PSP = 0x212, FIRST_IMAGE = 0x222, FIRST_ENVIRONMENT = 0x201;
constexpr uint8_t CR = 0x0D;

// Adjacent bytes differ and the pattern repeats only after 256, so a module copied to a shifted
// place does not compare equal. Bytes 10h and 11h are 73h and 7Ah.
std::vector<uint8_t> module_of(size_t bytes) {
    std::vector<uint8_t> module(bytes);
    for (size_t i = 0; i < bytes; ++i)
        module[i] = static_cast<uint8_t>(i * 7 + 3);
    return module;
}

// The tail has the PSP's form: a count byte, the characters and a carriage return that is not
// counted. The count is one byte, so a tail must stay below 256 characters.
LoadRequest request_for(const std::string& name, const std::string& tail = "") {
    LoadRequest r;
    r.dos_name = name;
    r.command_tail.push_back(static_cast<uint8_t>(tail.size()));
    r.command_tail.insert(r.command_tail.end(), tail.begin(), tail.end());
    r.command_tail.push_back(CR);
    return r;
}

// A string literal with its NULs, without the final one.
template <size_t N>
std::string bytes_of(const char (&text)[N]) {
    // N counts the final NUL as well. Passing the length keeps the NULs inside, where a plain
    // conversion from the literal would stop at the first.
    return std::string(text, N - 1);
}

std::vector<uint8_t> bytes_at(const MachineState& s, uint16_t segment, uint16_t offset,
                              size_t count) {
    // The address is not wrapped at 1 MB, so callers must ask for ranges that stay inside the
    // memory array.
    const uint32_t at = (uint32_t{segment} << 4) + offset;
    return {s.memory + at, s.memory + at + count};
}

TEST(ProgramLoader, LoadModuleGoesToPspPlus10hWithItsRelocationsApplied) {
    struct Form {
        const char* what;
        uint16_t segment, first_offset;  // of the three words at module offset 116h
    };
    // Two spellings of the same place: 10h * 16 + 16h and 0 * 16 + 116h are both module offset
    // 116h. The loader must take the segment part into account.
    const Form forms[] = {{"segment 10h", 0x10, 0x16}, {"segment 0", 0x00, 0x116}};
    for (const Form& f : forms) {
        Machine m;
        MzSpec spec;
        spec.load_module = module_of(0x300);
        const uint16_t values[] = {0x0000, 0x0001, 0x1234, 0x5555};  // the last is not relocated
        for (int i = 0; i < 4; ++i)
            put_word(spec.load_module, 0x116 + i * 2, values[i]);
        for (uint16_t i = 0; i < 3; ++i)
            spec.relocations.push_back({f.segment, static_cast<uint16_t>(f.first_offset + i * 2)});
        const LoadResult r =
            platform::load_program(m.state(), make_mz(spec), request_for("C:\\TEST.EXE"));
        ASSERT_EQ(r.error, 0) << f.what << ": " << r.reason;
        EXPECT_EQ(r.start.psp_segment, FIRST_PSP) << f.what;
        EXPECT_EQ(r.start.image_segment, FIRST_IMAGE) << f.what;
        EXPECT_EQ(r.start.image_bytes, 0x300u) << f.what;

        std::vector<uint8_t> expected = spec.load_module;
        // The loader adds the image segment to each listed word: 1234h becomes 1234h + 222h =
        // 1456h, while 5555h stays.
        for (int i = 0; i < 3; ++i)
            put_word(expected, 0x116 + i * 2, static_cast<uint16_t>(values[i] + FIRST_IMAGE));
        // The whole module is compared, so a stray write next to the relocated words fails too.
        EXPECT_EQ(bytes_at(m.state(), FIRST_IMAGE, 0, 0x300), expected) << f.what;
    }
}

TEST(ProgramLoader, RelocationsThatPointIntoTheRomChangeNothingThere) {
    Machine m;
    MzSpec spec;
    spec.load_module = module_of(0x40);
    // Segment C000h once the image segment is added: the video ROM's signature.
    spec.relocations.push_back({static_cast<uint16_t>(0xC000 - FIRST_IMAGE), 0x0000});
    spec.relocations.push_back({0x0000, 0x0010});  // and the next one is still applied
    const LoadResult r =
        platform::load_program(m.state(), make_mz(spec), request_for("C:\\TEST.EXE"));
    ASSERT_EQ(r.error, 0) << r.reason;
    // The signature bytes 55h, AAh read as a little-endian word.
    EXPECT_EQ(m.pc().read16(0xC000, 0x0000), 0xAA55);
    // The pattern word at offset 10h is 7A73h, and relocated it is 7C95h.
    EXPECT_EQ(m.pc().read16(FIRST_IMAGE, 0x0010), static_cast<uint16_t>(0x7A73 + FIRST_IMAGE));
}

TEST(ProgramLoader, PspHoldsTheFieldsThatProgramsRead) {
    Machine m;
    MzSpec spec;
    spec.load_module = module_of(0x40);
    // Asks for all of memory, which is why the PSP's top field must equal TOP below.
    spec.max_extra_paragraphs = 0xFFFF;
    const LoadResult r = platform::load_program(m.state(), make_mz(spec),
                                                request_for("C:\\TEST.EXE", " /CGA  FILE.TXT"));
    ASSERT_EQ(r.error, 0) << r.reason;
    Pc& pc = m.pc();
    const uint16_t p = r.start.psp_segment;
    EXPECT_EQ(pc.read16(p, psp::TERMINATE), 0x20CD);  // INT 20h
    EXPECT_EQ(pc.read16(p, psp::MEMORY_TOP), TOP);
    EXPECT_EQ(pc.read16(p, psp::MEMORY_TOP), platform::arena_block_end(m.state(), p));
    // The request names no parent, so the program is its own.
    EXPECT_EQ(pc.read16(p, psp::PARENT), p);
    EXPECT_EQ(pc.read16(p, psp::ENVIRONMENT), FIRST_ENVIRONMENT);
    // An unopened FCB: drive byte 0, eleven blanks for name and extension, then zeros.
    std::vector<uint8_t> blank_fcb(16, 0);
    for (int i = 1; i <= 11; ++i)
        blank_fcb[i] = ' ';
    EXPECT_EQ(bytes_at(m.state(), p, psp::FCB1, 16), blank_fcb);
    EXPECT_EQ(bytes_at(m.state(), p, psp::FCB2, 16), blank_fcb);
    // The leading blank and the double blank must arrive unchanged, since programs parse the tail
    // themselves.
    const std::string tail = " /CGA  FILE.TXT";
    std::vector<uint8_t> expected_tail{static_cast<uint8_t>(tail.size())};
    expected_tail.insert(expected_tail.end(), tail.begin(), tail.end());
    expected_tail.push_back(CR);
    EXPECT_EQ(bytes_at(m.state(), p, psp::COMMAND_TAIL, expected_tail.size()), expected_tail);
}

TEST(ProgramLoader, CommandTailIsCutTo126Characters) {
    struct TailCase {
        size_t length;
        uint8_t stored;
    };
    // The tail area is the PSP's last 128 bytes: one for the count, one for the carriage return
    // and 126 for text. 126 is the longest tail that fits whole and 127 the first to be cut.
    for (const TailCase c :
         {TailCase{0, 0}, TailCase{126, 126}, TailCase{127, 126}, TailCase{200, 126}}) {
        Machine m;
        LoadRequest request;
        request.dos_name = "C:\\T.EXE";
        request.command_tail.push_back(static_cast<uint8_t>(c.length));
        request.command_tail.insert(request.command_tail.end(), c.length, 'x');
        request.command_tail.push_back(CR);
        MzSpec spec;
        spec.load_module = module_of(0x10);
        const LoadResult r = platform::load_program(m.state(), make_mz(spec), request);
        ASSERT_EQ(r.error, 0) << r.reason;
        const std::vector<uint8_t> psp_bytes = bytes_at(m.state(), r.start.psp_segment, 0, 0x100);
        EXPECT_EQ(psp_bytes[psp::COMMAND_TAIL], c.stored) << c.length;
        // The return must follow the stored characters, not the requested ones. With 126 stored it
        // is the last byte of the PSP, at FFh.
        EXPECT_EQ(psp_bytes[psp::COMMAND_TAIL + 1 + c.stored], CR) << c.length;
        for (int i = 0; i < c.stored; ++i)
            ASSERT_EQ(psp_bytes[psp::COMMAND_TAIL + 1 + i], 'x') << c.length;
    }
}

TEST(ProgramLoader, EnvironmentIsCopiedWithTheWord1AndTheProgramsName) {
    // A is set twice: the later value replaces the earlier one but keeps its place in front of
    // PATH.
    Machine m({"--no-env", "--env=A=1", "--env=PATH=C:\\", "--env=A=2"});
    MzSpec spec;
    spec.load_module = module_of(0x10);
    const LoadResult r =
        platform::load_program(m.state(), make_mz(spec), request_for("C:\\COURS.EXE"));
    ASSERT_EQ(r.error, 0) << r.reason;
    // Each string ends in a NUL and one more NUL ends the list; then come the word 1, low byte
    // first, and the program's full name.
    const std::string expected = bytes_of("A=2\0PATH=C:\\\0\0\x01\0C:\\COURS.EXE\0");
    const std::vector<uint8_t> env = bytes_at(m.state(), FIRST_ENVIRONMENT, 0, 16 * 16);
    EXPECT_EQ(std::string(env.begin(), env.begin() + expected.size()), expected);
    EXPECT_EQ(env[expected.size()], 0);

    // A child's copy is made from the parent's block.
    LoadRequest child = request_for("C:\\CHILD.EXE");
    child.environment_source = FIRST_ENVIRONMENT;
    child.parent_psp = r.start.psp_segment;
    // The parent's block reaches to the top of memory, so it has to shrink before a child can be
    // loaded.
    platform::arena_resize(m.state(), r.start.psp_segment, 0x100);
    const LoadResult c = platform::load_program(m.state(), make_mz(spec), child);
    ASSERT_EQ(c.error, 0) << c.reason;
    const uint16_t child_env = m.pc().read16(c.start.psp_segment, psp::ENVIRONMENT);
    EXPECT_NE(child_env, FIRST_ENVIRONMENT);
    // The variables come from the parent, but the name after the word 1 is the child's own.
    const std::string expected_child = bytes_of("A=2\0PATH=C:\\\0\0\x01\0C:\\CHILD.EXE\0");
    const std::vector<uint8_t> copy = bytes_at(m.state(), child_env, 0, expected_child.size());
    EXPECT_EQ(std::string(copy.begin(), copy.end()), expected_child);
    EXPECT_EQ(m.pc().read16(c.start.psp_segment, psp::PARENT), r.start.psp_segment);
}

TEST(ProgramLoader, EnvironmentNearTheTopOfMemoryIsReadWithTheOneMegabyteWrap) {
    Machine m;
    LoadRequest request = request_for("C:\\T.EXE");
    // Segment FFFFh starts at FFFF0h and leaves just 16 bytes below 1 MB, so the copy has to go on
    // at address 0.
    request.environment_source = 0xFFFF;  // a damaged PSP field in the parent
    // What a system BIOS's ROM holds at the top of memory: no zero byte before the wrap.
    for (uint32_t i = 0xFFFF0; i < 0x100000; ++i)
        m.state().memory[i] = static_cast<uint8_t>(0xE0 + (i & 0xF));
    MzSpec spec;
    spec.load_module = module_of(0x10);
    const LoadResult r = platform::load_program(m.state(), make_mz(spec), request);
    ASSERT_EQ(r.error, 0) << r.reason;
    const uint16_t env = m.pc().read16(r.start.psp_segment, psp::ENVIRONMENT);
    for (uint16_t i = 0; i < 16; ++i)
        EXPECT_EQ(m.pc().read8(env, i), m.state().memory[0xFFFF0 + i]) << i;
    // The 17th byte is the first one past the wrap.
    EXPECT_EQ(m.pc().read8(env, 16), m.state().memory[0]);
}

TEST(ProgramLoader, MaximumAllocationDecidesTheBlockSize) {
    struct SizeCase {
        const char* what;
        uint16_t min_extra, max_extra;
        uint16_t block_end;  // PSP:2
    };
    // The module is 30h paragraphs, the PSP 10h.
    const SizeCase cases[] = {
        {"FFFFh: all of memory", 0, 0xFFFF, TOP},
        {"20h more", 0, 0x20, FIRST_PSP + 0x10 + 0x30 + 0x20},
        {"the minimum when larger", 0x40, 0x10, FIRST_PSP + 0x10 + 0x30 + 0x40},
    };
    for (const SizeCase& c : cases) {
        Machine m;
        MzSpec spec;
        spec.load_module = module_of(0x300);
        spec.min_extra_paragraphs = c.min_extra;
        spec.max_extra_paragraphs = c.max_extra;
        const LoadResult r =
            platform::load_program(m.state(), make_mz(spec), request_for("C:\\T.EXE"));
        ASSERT_EQ(r.error, 0) << c.what << ": " << r.reason;
        EXPECT_EQ(m.pc().read16(r.start.psp_segment, psp::MEMORY_TOP), c.block_end) << c.what;
    }

    // With memory in pieces, FFFFh takes the largest free block, not the first.
    Machine m;
    MachineState& s = m.state();
    const platform::ArenaResult hole = platform::arena_allocate(s, 0x400, 0x0050);
    // Stands between the hole and the rest of memory, so that freeing the hole does not join them.
    const platform::ArenaResult kept = platform::arena_allocate(s, 0x10, 0x0050);
    platform::arena_free(s, hole.segment);
    MzSpec spec;
    spec.load_module = module_of(0x300);
    const LoadResult r = platform::load_program(s, make_mz(spec), request_for("C:\\T.EXE"));
    ASSERT_EQ(r.error, 0) << r.reason;
    // The hole of 400h paragraphs would hold this program, but the PSP comes right behind the kept
    // block, at 602h + 10h + 1 = 613h.
    EXPECT_EQ(r.start.psp_segment, kept.segment + 0x10 + 1);
    EXPECT_EQ(m.pc().read16(r.start.psp_segment, psp::MEMORY_TOP), TOP);
}

struct Refusal {
    const char* what;
    std::vector<std::string> options;
    std::vector<uint8_t> file;
    uint16_t error;
    const char* reason;  // a part of the message
};

// A valid file of 30h paragraphs of module; the cases below damage a copy of it or raise its
// minimum.
std::vector<uint8_t> small_mz(uint16_t min_extra = 0) {
    MzSpec spec;
    spec.load_module = module_of(0x300);
    spec.min_extra_paragraphs = min_extra;
    return make_mz(spec);
}

std::vector<Refusal> refusals() {
    std::vector<Refusal> cases;
    // Long enough for a header, so the signature alone is what gets it refused.
    std::vector<uint8_t> zip(0x400, 0);
    zip[0] = 'P';
    zip[1] = 'K';
    cases.push_back({"not MZ", {}, zip, platform::DOS_ERROR_BAD_FORMAT, "not a DOS executable"});
    cases.push_back({"shorter than a header",
                     {},
                     {'M', 'Z', 0, 0},
                     platform::DOS_ERROR_BAD_FORMAT,
                     "not a DOS executable"});
    std::vector<uint8_t> cut = small_mz();
    // The header still states the full length, 100 bytes more than the file now has.
    cut.resize(cut.size() - 100);
    cases.push_back({"truncated", {}, cut, platform::DOS_ERROR_BAD_FORMAT, "truncated"});
    std::vector<uint8_t> big_header = small_mz();
    put_word(big_header, 0x08, 0x100);  // 4 KB of header in an 800-byte file
    cases.push_back(
        {"header bigger than the file", {}, big_header, platform::DOS_ERROR_BAD_FORMAT, "damaged"});
    std::vector<uint8_t> table = small_mz();
    // Word 06h is the number of relocations and word 18h the table's offset; four entries at 7000h
    // lie far behind the end of the file.
    put_word(table, 0x06, 4);
    put_word(table, 0x18, 0x7000);
    cases.push_back({"relocation table outside the file",
                     {},
                     table,
                     platform::DOS_ERROR_BAD_FORMAT,
                     "relocation"});
    // PSP, module and minimum come to A040h paragraphs, more than the 9DFFh that are free.
    cases.push_back({"minimum larger than memory",
                     {},
                     small_mz(0xA000),
                     platform::DOS_ERROR_NO_MEMORY,
                     "not enough memory"});
    // Here the sum is 40h + FFF0h = 10030h, which no longer fits in 16 bits. Wrapped to 30h it
    // would look like a tiny program, so it needs its own refusal.
    cases.push_back({"minimum beyond 1 MB",
                     {},
                     small_mz(0xFFF0),
                     platform::DOS_ERROR_NO_MEMORY,
                     "does not fit"});
    // With 64 KB the free block has 1000h - 201h = DFFh paragraphs, and E40h are needed.
    cases.push_back({"minimum larger than 64 KB of memory",
                     {"--memory=64"},
                     small_mz(0x0E00),
                     platform::DOS_ERROR_NO_MEMORY,
                     "not enough memory"});
    return cases;
}

TEST(ProgramLoader, RefusedFilesGiveTheDosErrorAndAReasonAndLeaveMemoryFree) {
    for (const Refusal& c : refusals()) {
        Machine m(c.options);
        // Compared again after the refusal: a block taken for the environment or the program and
        // not given back would make the largest free block smaller.
        const uint16_t free_before = platform::arena_largest_free(m.state());
        const LoadResult r = platform::load_program(m.state(), c.file, request_for("C:\\T.EXE"));
        EXPECT_EQ(r.error, c.error) << c.what;
        EXPECT_NE(r.reason.find(c.reason), std::string::npos) << c.what << ": " << r.reason;
        EXPECT_EQ(platform::arena_largest_free(m.state()), free_before) << c.what;
    }
}

}  // namespace
}  // namespace platform_test
