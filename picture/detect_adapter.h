// Finding the display adapter from the video option ROM, the BIOS functionality table, the
// video mode in force, the Hercules status port and (earlier build) the video memory.
#pragma once

#include <cstdint>

#include "picture/picture_state.h"
#include "platform/machine/pc.h"

namespace picture {

constexpr uint16_t ROM_SIGNATURE = 0xAA55;
constexpr uint16_t VIDEO_ROM_SEGMENT = 0xC000;
constexpr uint16_t HERCULES_STATUS_PORT = 0x3BA;
constexpr uint8_t HERCULES_RETRACE_BIT = 0x80;
constexpr uint16_t MONO_SEGMENT = 0xB000, COLOUR_SEGMENT = 0xB800;

// ADAPTER_NONE, ADAPTER_CGA, ADAPTER_EGA, ADAPTER_HERCULES or ADAPTER_VGA.
DisplayAdapter detect_adapter(platform::Pc& pc, PictureState& state);

// INT 1Ah AH=00h: CX high word, DX low word.
uint32_t read_bios_ticks(platform::Pc& pc);

// True when bit 7 of 3BAh reads 1 before the BIOS tick count changes between two readings.
bool probe_hercules(platform::Pc& pc, PictureState& state);

// True when 16 words written at the start of the segment read back as written.
bool probe_video_memory(platform::Pc& pc, uint16_t segment);

}  // namespace picture
