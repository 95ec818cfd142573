// The DOS memory arena: a chain of memory control blocks over conventional memory. Each
// block is preceded by a one-paragraph header ('M', or 'Z' for the last; owner PSP, 0 when
// free; size in paragraphs; the owner's name), as DOS keeps it, in the machine's memory.
#pragma once

#include <cstdint>

namespace platform {

class Pc;
struct MachineState;

constexpr uint16_t ARENA_FIRST_MCB = 0x0200;  // below: the interrupt table, BIOS data and DOS
constexpr uint16_t FREE_OWNER = 0x0000;

struct ArenaResult {
    uint16_t error = 0;    // 0, or DOS_ERROR_NO_MEMORY / DOS_ERROR_BAD_BLOCK / ...
    uint16_t segment = 0;  // the block allocated
    uint16_t largest = 0;  // after a failure: the largest size that would succeed
};

// Lays one free block over all of memory from ARENA_FIRST_MCB up to the top.
void arena_init(MachineState& state, uint16_t memory_top_segment);
ArenaResult arena_allocate(MachineState& state, uint16_t paragraphs, uint16_t owner);
ArenaResult arena_resize(MachineState& state, uint16_t segment, uint16_t paragraphs);
uint16_t arena_free(MachineState& state, uint16_t segment);  // DOS error or 0
uint16_t arena_largest_free(const MachineState& state);
// Frees every block that `owner` holds (at a program's end).
void arena_free_owned(MachineState& state, uint16_t owner);
void arena_set_owner(MachineState& state, uint16_t segment, uint16_t owner, const char* name);
// The paragraph just past the block.
uint16_t arena_block_end(const MachineState& state, uint16_t segment);

}  // namespace platform
