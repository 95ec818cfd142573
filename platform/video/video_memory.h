// The part of the address space between A0000h and BFFFFh that belongs to the display adapter
// rather than to plain memory: the EGA/VGA window at A000h (planes, or one byte a pixel through
// a super-VGA bank), the monochrome range that a CGA does not answer, and all of it on a
// machine without an adapter.
#pragma once

#include <cstdint>

#include "platform/machine/bus.h"

namespace platform {

struct MachineState;

constexpr uint32_t VIDEO_WINDOW_START = 0xA0000;
constexpr uint32_t VIDEO_WINDOW_END = 0xB0000;
constexpr uint32_t MONO_MEMORY_START = 0xB0000;
constexpr uint32_t COLOUR_MEMORY_START = 0xB8000;
constexpr uint32_t VIDEO_MEMORY_END = 0xC0000;
constexpr uint8_t ABSENT_MEMORY = 0xFF;  // what a read of an empty address gives

// Works out VideoState::plain_plane_by_mask from the adapter and the registers: every change to the
// graphics controller's registers or the sequencer's memory mode calls it.
void update_plain_planes(MachineState& state);

// True when an access to `linear` goes to the adapter, not to the flat memory.
bool video_memory_claims(const MachineState& state, uint32_t linear);

// A read or write at `linear`, as the bus hands it on: false, untouched, when the adapter does
// not claim the address (plain memory answers).
bool video_memory_read(MachineState& state, uint32_t linear, uint8_t* value);
bool video_memory_write(MachineState& state, uint32_t linear, uint8_t value);

// The same over a run of bytes from `linear` (inside A0000h-BFFFFh), as the bus hands it on.
SpanPart video_memory_fill(MachineState& state, uint32_t linear, uint32_t count, uint8_t value);
SpanPart video_memory_copy_in(MachineState& state, uint32_t linear, const uint8_t* source,
                              uint32_t count);
SpanPart video_memory_copy_out(MachineState& state, uint32_t linear, uint8_t* destination,
                               uint32_t count);

}  // namespace platform
