// DOS's program loader: the MZ file read into memory, its relocations applied,
// its environment copied and its program segment prefix built.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dos/exe_header.h"
#include "platform/dos/psp_layout.h"
#include "platform/machine/pc.h"

namespace platform {

struct MachineState;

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
    ExeHeader header;
};

LoadResult load_program(MachineState& state, const std::vector<uint8_t>& file,
                        const LoadRequest& request);

// For a program that brings no DOS image (a Linux program of the package, the shell): its
// environment and a block of the largest free memory with its PSP, at least
// NATIVE_PROGRAM_MIN_PARAGRAPHS.
LoadResult load_native_program(MachineState& state, const LoadRequest& request);

// The first program of the chain, started from Linux rather than by a parent: DOS names it
// after the host file `host_name` on drive C:, gives it `arguments` as its command tail, and
// loads `image` when it carries one (else as load_native_program).
LoadResult load_first_program(MachineState& state, const std::string& host_name,
                              const std::vector<uint8_t>* image,
                              const std::vector<std::string>& arguments);

constexpr uint16_t NATIVE_PROGRAM_MIN_PARAGRAPHS = 0x0800;  // 32 KB, a small DOS program

constexpr uint16_t MIN_ENVIRONMENT_PARAGRAPHS = 16;
constexpr uint16_t COMMAND_TAIL_MAX = 126;
constexpr uint8_t COMMAND_TAIL_END = 0x0D;  // CR, past the tail's characters

// `text` as a command tail: its length byte, at most 126 of its characters, then CR.
std::vector<uint8_t> command_tail_of_text(std::string text);

}  // namespace platform
