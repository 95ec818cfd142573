// The video option ROM at C000h of an EGA or VGA: its signature and size, our own name text,
// the ATI chipset's extended-register port word, and the VGA BIOS's static functionality table.
#pragma once

#include <cstdint>

#include "platform/machine/machine_state.h"

namespace platform {

constexpr uint16_t VIDEO_ROM_SEGMENT = 0xC000;
constexpr uint16_t ROM_SIGNATURE = 0xAA55;             // the word at C000:0000
constexpr uint16_t ROM_ATI_PORT_OFFSET = 0x0010;       // ATI: the extended registers' port
constexpr uint16_t ROM_NAME_OFFSET = 0x0020;           // our own identification text
constexpr uint16_t ROM_FUNCTIONALITY_OFFSET = 0x0100;  // static functionality table, 16 bytes
constexpr uint32_t VIDEO_ROM_BYTES = 0x8000;

// The bytes of the installed adapter's ROM at C0000h: none for CGA, MDA, Hercules.
uint32_t video_rom_bytes(AdapterKind adapter);

// Writes the ROM of the installed adapter into memory that clear_machine left zero.
void install_video_rom(MachineState& state);

}  // namespace platform
