// DOS's loader on an MZ file's bytes: the header read, the program placed and relocated, its
// environment and PSP built, then a second copy loaded by the first as a started program does,
// and both freed again. The control bytes (fuzz/support/fuzz_input.h) give the memory size,
// the environment, the command tail and the file control blocks.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/support/in_process.h"
#include "platform/dos/image_kind.h"
#include "platform/dos/memory_arena.h"
#include "platform/dos/program_loader.h"
#include "platform/machine/byte_order.h"

namespace {

using platform::MachineState;

constexpr int FCB_BYTES = 16;
constexpr int MAX_BLOCKS = 4096;

[[noreturn]] void broken(const char* what) {
    std::fprintf(stderr, "program loader: %s\n", what);
    std::abort();
}

uint16_t word_at(const MachineState& s, uint32_t linear) {
    return platform::get_le16(&s.memory[linear]);
}

// The chain of memory control blocks runs from its first block to the top of memory.
void check_arena(const MachineState& s) {
    uint16_t segment = platform::ARENA_FIRST_MCB;
    for (int i = 0; i < MAX_BLOCKS; ++i) {
        const uint32_t base = uint32_t{segment} << 4;
        const uint8_t kind = s.memory[base];
        if (kind != 'M' && kind != 'Z') broken("a memory control block is damaged");
        const uint32_t next = uint32_t{segment} + 1 + word_at(s, base + 3);
        if (kind == 'Z') {
            if (next != s.config.memory_top_segment) broken("the arena does not end at the top");
            return;
        }
        segment = static_cast<uint16_t>(next);
    }
    broken("the arena has no last block");
}

// Relocations that stay inside the load module leave DOS's own memory alone.
bool relocations_inside_module(const std::vector<uint8_t>& file, const platform::ExeHeader& h) {
    for (uint32_t i = 0; i < h.relocation_count; ++i) {
        const platform::ExeRelocation r = platform::read_exe_relocation(h, file, i);
        if (uint32_t{r.segment} * 16 + r.offset + 2 > platform::exe_load_module_bytes(h))
            return false;
    }
    return true;
}

platform::LoadRequest request_from(fuzz::ControlBytes& control) {
    platform::LoadRequest request;
    request.dos_name = "C:\\PROGRAM.EXE";
    const uint8_t length = control.next();
    request.command_tail.push_back(length);
    for (int i = control.next() % 140; i > 0; --i)
        request.command_tail.push_back(control.next());
    const uint8_t fcbs = control.next();
    if (fcbs & 1) request.fcb1.assign(FCB_BYTES, control.next());
    if (fcbs & 2) request.fcb2.assign(FCB_BYTES - (fcbs >> 4), control.next());
    return request;
}

// A loaded program's block holds its PSP and image, within conventional memory.
void check_loaded(const MachineState& s, const platform::LoadResult& r) {
    const uint16_t psp = r.start.psp_segment;
    if (r.start.image_segment != psp + platform::psp::PARAGRAPHS) broken("the image is misplaced");
    const uint16_t end = platform::arena_block_end(s, psp);
    if (word_at(s, uint32_t{psp} << 4 | platform::psp::MEMORY_TOP) != end)
        broken("the PSP's memory top is wrong");
    if (end > s.config.memory_top_segment) broken("the block passes the top of memory");
    if ((uint32_t{r.start.image_segment} << 4) + r.start.image_bytes > uint32_t{end} << 4)
        broken("the image passes the end of its block");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::InProcessMachine machine;
    fuzz::FramedInput input = fuzz::split_input(data, size);
    std::vector<std::string> options;
    if (const uint8_t top = input.control.next()) {
        char option[32];
        std::snprintf(option, sizeof option, "--memory-top=%04X", 0x0300 + top * 0x9D);
        options.push_back(option);
    }
    if (input.control.next() & 1) options.push_back("--no-env");
    MachineState* state = machine.power_on(options);
    if (!state) return 0;
    platform::classify_image(input.file, fuzz::EMPTY_DRIVE);

    const uint16_t free_at_start = platform::arena_largest_free(*state);
    const platform::LoadResult first =
        platform::load_program(*state, input.file, request_from(input.control));
    if (first.error) {
        if (platform::arena_largest_free(*state) != free_at_start)
            broken("a refused program keeps memory");
        check_arena(*state);
        return 0;
    }
    if (!relocations_inside_module(input.file, first.header)) return 0;
    check_arena(*state);
    check_loaded(*state, first);

    // The program starts a second copy of itself, which inherits its environment.
    const uint16_t free_after_first = platform::arena_largest_free(*state);
    platform::LoadRequest request = request_from(input.control);
    request.parent_psp = first.start.psp_segment;
    request.environment_source =
        word_at(*state, uint32_t{first.start.psp_segment} << 4 | platform::psp::ENVIRONMENT);
    const platform::LoadResult second = (input.control.next() & 1)
                                            ? platform::load_native_program(*state, request)
                                            : platform::load_program(*state, input.file, request);
    if (!second.error) {
        check_arena(*state);
        check_loaded(*state, second);
        platform::arena_free_owned(*state, second.start.psp_segment);
    }
    if (platform::arena_largest_free(*state) != free_after_first)
        broken("the started program's memory is not all given back");
    platform::arena_free_owned(*state, first.start.psp_segment);
    if (platform::arena_largest_free(*state) != free_at_start)
        broken("the program's memory is not all given back");
    check_arena(*state);
    return 0;
}
