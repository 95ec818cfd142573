// The part of the address space between A0000h and BFFFFh that belongs to the display adapter
// rather than to plain memory: the EGA/VGA window at A000h (planes, or one byte a pixel through
// a super-VGA bank), the monochrome range that a CGA does not answer, and all of it on a
// machine without an adapter.
#pragma once

#include <cstdint>

namespace platform {

struct MachineState;

constexpr uint32_t VIDEO_WINDOW_START = 0xA0000;
constexpr uint32_t VIDEO_WINDOW_END = 0xB0000;
constexpr uint32_t MONO_MEMORY_START = 0xB0000;
constexpr uint32_t COLOUR_MEMORY_START = 0xB8000;
constexpr uint32_t VIDEO_MEMORY_END = 0xC0000;
constexpr uint8_t ABSENT_MEMORY = 0xFF;  // what a read of an empty address gives

// True when an access to `linear` goes to the adapter, not to the flat memory.
bool video_memory_claims(const MachineState& state, uint32_t linear);

// A read or write at `linear`, as the bus hands it on: false, untouched, when the adapter does
// not claim the address (plain memory answers).
bool video_memory_read(MachineState& state, uint32_t linear, uint8_t* value);
bool video_memory_write(MachineState& state, uint32_t linear, uint8_t value);

}  // namespace platform
