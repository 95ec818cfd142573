/*
 * Builds a program in the machine's memory: its environment, its PSP and, for a DOS executable,
 * the load module with relocations applied. Both loaders go through claim_program_memory, which
 * allocates the environment first and the program's block second, then writes the PSP.
 * load_program goes on to copy the image in behind the PSP, while load_native_program has none to
 * copy. load_first_program makes its request from a host name and arguments. Failures come back as
 * an error and a reason in the result, with no block left allocated.
 */
#include "platform/dos/program_loader.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <utility>

#include "platform/dos/dos.h"
#include "platform/dos/memory_arena.h"
#include "platform/machine/machine_state.h"

namespace platform {

namespace {

constexpr uint16_t MAX_ALLOCATION = 0xFFFF;
constexpr uint8_t BLANK = ' ';
constexpr int FCB_BYTES = 16;
constexpr int FCB_NAME = 1, FCB_NAME_LENGTH = 11;
constexpr int HANDLE_COUNT = 20;
constexpr uint8_t UNUSED_HANDLE = 0xFF;
constexpr uint32_t ROM_START = 0xC0000;  // option ROMs and the system BIOS

// A relocation may point anywhere: what it writes into the ROMs is lost, as on the PC.
void put8(MachineState& s, uint32_t linear, uint8_t v) {
    // The mask comes first, so that an address that wraps is judged by where it lands.
    linear &= ADDRESS_MASK;
    if (linear < ROM_START) s.memory[linear] = v;
}

// The two bytes are masked and tested separately: a word at BFFFFh stores its low byte and loses
// the high one to the ROM range.
void put16(MachineState& s, uint32_t linear, uint16_t v) {
    put8(s, linear, static_cast<uint8_t>(v));
    put8(s, linear + 1, static_cast<uint8_t>(v >> 8));
}

uint16_t get16(const MachineState& s, uint32_t linear) {
    return static_cast<uint16_t>(s.memory[linear & ADDRESS_MASK] |
                                 (s.memory[(linear + 1) & ADDRESS_MASK] << 8));
}

// The strings of an environment: at the machine's start its configured one, later a block.
std::vector<std::string> environment_strings(const MachineState& s, uint16_t segment) {
    std::vector<std::string> strings;
    const uint8_t* configured = reinterpret_cast<const uint8_t*>(s.config.environment);
    const uint32_t start = uint32_t{segment} << 4;
    // Segment 0 stands for the configured environment. A parent's block is read for 32 KiB at
    // most, so one that lacks its ending empty string cannot run on.
    const uint32_t limit = segment == 0 ? s.config.environment_bytes : 0x8000;
    std::string current;
    for (uint32_t i = 0; i < limit; ++i) {
        // A parent's block is read as the 8086 addresses it, wrapping at 1 MiB.
        const uint8_t b = segment == 0 ? configured[i] : s.memory[(start + i) & ADDRESS_MASK];
        if (b != 0) {
            current.push_back(static_cast<char>(b));
            continue;
        }
        // An empty string ends the list: "A=1", 0, "B=2", 0, 0 gives two strings. Text that
        // reaches the limit without its zero is dropped.
        if (current.empty()) break;
        strings.push_back(current);
        current.clear();
    }
    return strings;
}

// The child's environment: a copy of the strings, the empty string, the word 1 and the
// program's own full name, as DOS 3 and later lay it out.
uint16_t build_environment(MachineState& s, const LoadRequest& request, uint16_t* error) {
    std::vector<uint8_t> block;
    for (const std::string& str : environment_strings(s, request.environment_source)) {
        block.insert(block.end(), str.begin(), str.end());
        block.push_back(0);
    }
    // This zero is the empty string, and the next two bytes are the word 1, low byte first. With
    // the one string "A=1" and the name "C:\X.EXE" the block has 4 + 1 + 2 + 9 = 16 bytes, one
    // paragraph before the minimum is applied.
    block.push_back(0);
    block.push_back(1);
    block.push_back(0);
    block.insert(block.end(), request.dos_name.begin(), request.dos_name.end());
    block.push_back(0);
    const uint16_t paragraphs = std::max<uint16_t>(MIN_ENVIRONMENT_PARAGRAPHS,
                                                   static_cast<uint16_t>((block.size() + 15) / 16));
    // The program's PSP does not exist yet, so DOS holds the block until claim_program_memory
    // hands it over.
    const ArenaResult r = arena_allocate(s, paragraphs, 0x0008);
    if (r.error) {
        *error = r.error;
        return 0;
    }
    // The whole allocation is cleared, since the minimum size and the rounding can leave room
    // after the data that would otherwise show old memory.
    std::memset(&s.memory[uint32_t{r.segment} << 4], 0, uint32_t{paragraphs} << 4);
    std::memcpy(&s.memory[uint32_t{r.segment} << 4], block.data(), block.size());
    return r.segment;
}

// Copies the first 16 bytes of a source that has them. A shorter source is ignored and gives an
// unused FCB: drive 0, 11 blanks for name and extension, then zeros.
void write_fcb(MachineState& s, uint32_t linear, const std::vector<uint8_t>& source) {
    if (source.size() >= FCB_BYTES) {
        std::memcpy(&s.memory[linear], source.data(), FCB_BYTES);
        return;
    }
    std::memset(&s.memory[linear], 0, FCB_BYTES);
    std::memset(&s.memory[linear + FCB_NAME], BLANK, FCB_NAME_LENGTH);
}

// Clears and fills the 256 bytes of the PSP. The block must already be allocated, because
// block_end, the paragraph just past it, is stored as the program's top of memory.
void build_psp(MachineState& s, uint16_t psp_segment, uint16_t block_end, uint16_t env_segment,
               const LoadRequest& request) {
    const uint32_t base = uint32_t{psp_segment} << 4;
    std::memset(&s.memory[base], 0, 0x100);
    // CDh 20h is the instruction INT 20h, which ends the program when it jumps here. The bytes at
    // DOS_CALL are INT 21h and a far return.
    s.memory[base + psp::TERMINATE] = 0xCD;
    s.memory[base + psp::TERMINATE + 1] = 0x20;
    put16(s, base + psp::MEMORY_TOP, block_end);
    // Without a parent the program is entered as its own.
    put16(s, base + psp::PARENT, request.parent_psp ? request.parent_psp : psp_segment);
    // Entries of the system file table for handles 0 to 4: CON for input, output and errors, then
    // AUX and PRN.
    const uint8_t standard_handles[] = {1, 1, 1, 0, 2};
    for (int i = 0; i < HANDLE_COUNT; ++i) {
        s.memory[base + psp::HANDLES + i] = i < 5 ? standard_handles[i] : UNUSED_HANDLE;
    }
    put16(s, base + psp::ENVIRONMENT, env_segment);
    s.memory[base + psp::DOS_CALL] = 0xCD;
    s.memory[base + psp::DOS_CALL + 1] = 0x21;
    s.memory[base + psp::DOS_CALL + 2] = 0xCB;
    write_fcb(s, base + psp::FCB1, request.fcb1);
    write_fcb(s, base + psp::FCB2, request.fcb2);
    std::vector<uint8_t> tail = request.command_tail;
    if (tail.empty()) tail = {0, COMMAND_TAIL_END};
    // The tail is a count, the text and an end mark. The count is held to the maximum, and where
    // it promises more than the vector has, end marks fill the gap: 5, "A", "B" stores the count
    // 5, the two letters and three end marks, then the final one.
    const uint8_t length = std::min<uint8_t>(tail[0], COMMAND_TAIL_MAX);
    s.memory[base + psp::COMMAND_TAIL] = length;
    for (uint8_t i = 0; i < length; ++i) {
        s.memory[base + psp::COMMAND_TAIL + 1 + i] =
            1u + i < tail.size() ? tail[1u + i] : COMMAND_TAIL_END;
    }
    s.memory[base + psp::COMMAND_TAIL + 1 + length] = COMMAND_TAIL_END;
}

constexpr uint16_t DOS_OWNER = 0x0008;  // blocks that DOS holds while it builds a program

// The environment block and the program's block, both given to the new PSP: at least
// `needed` paragraphs, up to `wanted` of the largest free block. 0 with the result's error set
// when memory is short.
uint16_t claim_program_memory(MachineState& s, const LoadRequest& request, uint32_t needed,
                              uint32_t wanted, LoadResult* result) {
    uint16_t error = 0;
    const uint16_t env_segment = build_environment(s, request, &error);
    if (error) {
        result->error = error;
        result->reason = "not enough memory for the program's environment";
        return 0;
    }
    // Measured after the environment is allocated, since that block may have come out of the
    // largest free one.
    const uint16_t largest = arena_largest_free(s);
    if (largest < needed) {
        // The environment is given back, so that a failed load keeps no memory.
        arena_free(s, env_segment);
        result->error = DOS_ERROR_NO_MEMORY;
        result->reason = "not enough memory: the program needs " + std::to_string(needed * 16) +
                         " bytes, " + std::to_string(uint32_t{largest} * 16) + " are free";
        return 0;
    }
    // With 1000h needed, 9000h wanted and 7000h free the program gets 7000h. If the header's
    // maximum is below its minimum, needed wins. The check above has made sure that this much is
    // free.
    const uint32_t size = std::max(std::min<uint32_t>(wanted, largest), needed);
    const uint16_t psp_segment = arena_allocate(s, static_cast<uint16_t>(size), DOS_OWNER).segment;
    // The owner is the block's own segment, known only once it is allocated. With both blocks
    // under that owner, arena_free_owned can release them together.
    arena_set_owner(s, psp_segment, psp_segment, nullptr);
    arena_set_owner(s, env_segment, psp_segment, nullptr);
    build_psp(s, psp_segment, arena_block_end(s, psp_segment), env_segment, request);
    result->start.psp_segment = psp_segment;
    result->start.image_segment = static_cast<uint16_t>(psp_segment + psp::PARAGRAPHS);
    return psp_segment;
}

}  // namespace

LoadResult load_program(MachineState& s, const std::vector<uint8_t>& file,
                        const LoadRequest& request) {
    LoadResult result;
    if (!parse_exe_header(file, &result.header, &result.reason)) {
        result.error = DOS_ERROR_BAD_FORMAT;
        return result;
    }
    const ExeHeader& h = result.header;
    const uint32_t module_bytes = exe_load_module_bytes(h);
    // Rounds up to whole paragraphs: 1000 bytes take 63.
    const uint32_t image_paragraphs = (module_bytes + 15) / 16;
    // The sum is kept in 32 bits, so that large header values reach the check below instead of
    // wrapping to a small size.
    const uint32_t needed = psp::PARAGRAPHS + image_paragraphs + h.min_extra_paragraphs;
    if (needed > MAX_ALLOCATION) {
        result.error = DOS_ERROR_NO_MEMORY;
        result.reason = "the program does not fit in conventional memory";
        return result;
    }
    // A maximum of FFFFh asks for all there is, as DOS gives it.
    const uint32_t wanted = h.max_extra_paragraphs == MAX_ALLOCATION
                                ? MAX_ALLOCATION
                                : psp::PARAGRAPHS + image_paragraphs + h.max_extra_paragraphs;
    if (!claim_program_memory(s, request, needed, wanted, &result)) return result;
    const uint16_t image_segment = result.start.image_segment;
    // Only the load module is copied, from just after the file's header. The accepted header keeps
    // the source inside the file, and needed has counted the room for it.
    std::memcpy(&s.memory[uint32_t{image_segment} << 4], file.data() + exe_header_bytes(h),
                module_bytes);
    for (uint16_t i = 0; i < h.relocation_count; ++i) {
        const ExeRelocation r = read_exe_relocation(h, file, i);
        // The load segment is added twice: to find the word, then to the word itself. With the
        // image at 1010h, the relocation 0002h:0005h names 1012h:0005h, linear 10125h, and a 0003h
        // there becomes 1013h.
        const uint16_t segment = static_cast<uint16_t>(r.segment + image_segment);
        const uint32_t at = linear_address(segment, r.offset);
        put16(s, at, static_cast<uint16_t>(get16(s, at) + image_segment));
    }
    result.start.image_bytes = module_bytes;
    return result;
}

LoadResult load_native_program(MachineState& s, const LoadRequest& request) {
    LoadResult result;
    // Takes the largest free block if it has at least the minimum. The returned segment can be
    // ignored, because success and failure both stand in the result.
    claim_program_memory(s, request, NATIVE_PROGRAM_MIN_PARAGRAPHS, MAX_ALLOCATION, &result);
    return result;
}

namespace {

// DOS's name of a host file: its 8.3 name in upper case on drive C:.
std::string dos_name_of(const std::string& host_name) {
    std::string name = host_name;
    // Only the case changes, so the name must already be in 8.3 form: "reader.exe" becomes
    // "C:\READER.EXE". The cast to unsigned char is needed because toupper is undefined for
    // negative values.
    for (char& c : name)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return "C:\\" + name;
}

// The arguments joined as a command tail: each after a space.
std::vector<uint8_t> command_tail_of(const std::vector<std::string>& arguments) {
    // "hello" and "/x" give " hello /x", 9 characters. No arguments give an empty text, and so a
    // tail of count 0 and the end mark.
    std::string text;
    for (const std::string& argument : arguments)
        text += " " + argument;
    return command_tail_of_text(std::move(text));
}

}  // namespace

// Puts the count before the text and the end mark after it; the count covers the text alone.
// Longer text is cut at COMMAND_TAIL_MAX, the same limit that build_psp applies.
std::vector<uint8_t> command_tail_of_text(std::string text) {
    if (text.size() > COMMAND_TAIL_MAX) text.resize(COMMAND_TAIL_MAX);
    std::vector<uint8_t> tail;
    tail.reserve(text.size() + 2);
    tail.push_back(static_cast<uint8_t>(text.size()));
    tail.insert(tail.end(), text.begin(), text.end());
    tail.push_back(COMMAND_TAIL_END);
    return tail;
}

LoadResult load_first_program(MachineState& s, const std::string& host_name,
                              const std::vector<uint8_t>* image,
                              const std::vector<std::string>& arguments) {
    LoadRequest request;
    request.dos_name = dos_name_of(host_name);
    request.command_tail = command_tail_of(arguments);
    // A null image chooses the native program, which gets its memory, environment and PSP but no
    // load module.
    return image ? load_program(s, *image, request) : load_native_program(s, request);
}

}  // namespace platform
