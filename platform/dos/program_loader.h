// DOS's half of load-and-execute: the MZ file read into memory, its relocations applied,
// its environment copied and its program segment prefix built.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/machine/pc.h"

namespace platform {

struct MachineState;

// The fields of an MZ header that the loader uses.
struct MzHeader {
    uint16_t bytes_in_last_page = 0;
    uint16_t page_count = 0;
    uint16_t relocation_count = 0;
    uint16_t header_paragraphs = 0;
    uint16_t min_extra_paragraphs = 0;
    uint16_t max_extra_paragraphs = 0;
    uint16_t initial_ss = 0, initial_sp = 0;
    uint16_t initial_ip = 0, initial_cs = 0;
    uint16_t relocation_table_offset = 0;
    uint32_t load_module_bytes = 0;  // from the page fields, less the header
};

// Reads the header; false with a reason when the file is no MZ executable or is cut short.
bool parse_mz_header(const std::vector<uint8_t>& file, MzHeader* header, std::string* reason);

struct LoadRequest {
    std::string dos_name;               // the program's name as DOS shows it, "C:\COURS.EXE"
    std::vector<uint8_t> command_tail;  // length byte, characters, CR
    uint16_t environment_source = 0;    // segment of the environment to copy, 0: the machine's
    uint16_t parent_psp = 0;
    std::vector<uint8_t> fcb1, fcb2;  // 16 bytes each from the parent, or empty for blank ones
};

struct LoadResult {
    uint16_t error = 0;  // DOS error code, 0 on success
    std::string reason;  // for the host's message
    ProgramStart start;
    MzHeader header;
};

LoadResult load_program(MachineState& state, const std::vector<uint8_t>& file,
                        const LoadRequest& request);

// For a program that brings no DOS image (a Linux program of the package, the shell): its
// environment and a block of the largest free memory with its PSP, at least
// NATIVE_PROGRAM_MIN_PARAGRAPHS.
LoadResult load_native_program(MachineState& state, const LoadRequest& request);

constexpr uint16_t NATIVE_PROGRAM_MIN_PARAGRAPHS = 0x0800;  // 32 KB, a small DOS program

// The offsets of the program segment prefix that the programs read.
namespace psp {
constexpr uint16_t TERMINATE = 0x00;   // INT 20h
constexpr uint16_t MEMORY_TOP = 0x02;  // the paragraph just past the program's block
constexpr uint16_t PARENT = 0x16;
constexpr uint16_t HANDLES = 0x18;  // 20 bytes of file handles
constexpr uint16_t ENVIRONMENT = 0x2C;
constexpr uint16_t DOS_CALL = 0x50;  // INT 21h, RETF
constexpr uint16_t FCB1 = 0x5C;
constexpr uint16_t FCB2 = 0x6C;
constexpr uint16_t COMMAND_TAIL = 0x80;
constexpr uint16_t PARAGRAPHS = 0x10;
}  // namespace psp

constexpr uint16_t MIN_ENVIRONMENT_PARAGRAPHS = 16;
constexpr uint16_t COMMAND_TAIL_MAX = 126;

}  // namespace platform
