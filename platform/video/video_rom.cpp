#include "platform/video/video_rom.h"

#include <cstring>

#include "platform/machine/byte_order.h"
#include "platform/machine/machine_state.h"
#include "platform/video/svga_banks.h"

namespace platform {

namespace {

constexpr uint32_t VIDEO_ROM_START = uint32_t{VIDEO_ROM_SEGMENT} << 4;
constexpr uint16_t ROM_SIZE_OFFSET = 0x0002;  // in 512-byte blocks
constexpr uint16_t ROM_ENTRY_OFFSET = 0x0003;
constexpr uint8_t FAR_RETURN = 0xCB;  // the initialisation entry returns at once
constexpr uint16_t ROM_BLOCK_BYTES = 512;

// Static functionality table: one bit per mode 00h-13h, then what the BIOS can do.
struct StaticFunctionality {
    uint8_t modes[3];        // byte 0: modes 00h-07h, 1: 08h-0Fh, 2: 10h-17h
    uint8_t reserved[4];     //
    uint8_t scan_lines;      // bit 0: 200, bit 1: 350, bit 2: 400
    uint8_t font_blocks;     // character blocks available in text modes
    uint8_t active_blocks;   // of them, active at once
    uint8_t functions[2];    // palette, DAC, display combination, functionality table
    uint8_t reserved2[2];    //
    uint8_t save_functions;  // save pointer table features
    uint8_t reserved3;       //
};
static_assert(sizeof(StaticFunctionality) == 16);
static_assert(ROM_FUNCTIONALITY_OFFSET + sizeof(StaticFunctionality) <= ROM_BLOCK_BYTES);

// Modes 00h-07h, 0Dh, 0Eh, 10h-13h: what this VGA sets.
constexpr StaticFunctionality VGA_FUNCTIONALITY = {
    {0xFF, 0x60, 0x0F}, {0, 0, 0, 0}, 0x07, 0x08, 0x02, {0xFF, 0x0E}, {0, 0}, 0x00, 0x00};

const char* rom_name(const MachineConfig& c) {
    if (c.adapter == AdapterKind::Ega) return "Atelier EGA video BIOS";
    switch (c.svga) {
        case SvgaChipset::Paradise:
            return "Atelier VGA video BIOS, Paradise banks";
        case SvgaChipset::Ati:
            return "Atelier VGA video BIOS, ATI banks";
        case SvgaChipset::Trident:
            return "Atelier VGA video BIOS, Trident 8900 banks";
        case SvgaChipset::Tseng:
            return "Atelier VGA video BIOS, ET4000 banks";
        default:
            return "Atelier VGA video BIOS";
    }
}

}  // namespace

uint32_t video_rom_bytes(AdapterKind adapter) {
    return adapter == AdapterKind::Ega || adapter == AdapterKind::Vga ? VIDEO_ROM_BYTES : 0;
}

void install_video_rom(MachineState& s) {
    const AdapterKind a = s.config.adapter;
    if (video_rom_bytes(a) == 0) return;
    // All that is not zero lies in the ROM's first block; the rest stays as clear_machine left
    // it, untouched, so that a start does not fault in pages of zeros.
    uint8_t* rom = &s.memory[VIDEO_ROM_START];
    std::memset(rom, 0, ROM_BLOCK_BYTES);
    put_le16(rom, ROM_SIGNATURE);
    rom[ROM_SIZE_OFFSET] = static_cast<uint8_t>(VIDEO_ROM_BYTES / ROM_BLOCK_BYTES);
    rom[ROM_ENTRY_OFFSET] = FAR_RETURN;
    if (a == AdapterKind::Vga && s.config.svga == SvgaChipset::Ati)
        put_le16(rom + ROM_ATI_PORT_OFFSET, ATI_EXTENDED_PORT);
    const char* name = rom_name(s.config);
    std::memcpy(rom + ROM_NAME_OFFSET, name, std::strlen(name));
    if (a == AdapterKind::Vga)
        std::memcpy(rom + ROM_FUNCTIONALITY_OFFSET, &VGA_FUNCTIONALITY, sizeof VGA_FUNCTIONALITY);
    // The bytes of an option ROM add up to 0 modulo 256: its last byte makes them.
    uint8_t sum = 0;
    for (uint32_t i = 0; i < ROM_BLOCK_BYTES; ++i)
        sum = static_cast<uint8_t>(sum + rom[i]);
    rom[VIDEO_ROM_BYTES - 1] = static_cast<uint8_t>(-sum);
}

}  // namespace platform
