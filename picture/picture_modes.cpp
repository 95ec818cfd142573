/*
 * Picks a graphics mode from the adapter code and the picture's depth, then readies the screen for
 * drawing. set_picture_mode turns down unsuitable pairs before it touches state or hardware; for
 * the others it fills the row table and screen variables in PictureState and sets the mode,
 * through the BIOS or, on Hercules, by port writes. Colours follow the mode set, since a BIOS mode
 * set loads its own defaults over them; they come from the palette in the picture's image segment.
 */
#include "picture/picture_modes.h"

#include "picture/detect_adapter.h"
#include "picture/super_vga.h"
#include "platform/machine/interrupts.h"
#include "platform/machine/regs.h"

namespace picture {

namespace {

constexpr uint16_t SET_PALETTE_REGISTER = 0x1000;
constexpr uint16_t SET_DAC_REGISTER = 0x1010;
constexpr uint16_t DAC_PIXEL_MASK_PORT = 0x3C6;
constexpr uint16_t DAC_WRITE_INDEX_PORT = 0x3C8;
constexpr uint16_t DAC_DATA_PORT = 0x3C9;
constexpr uint8_t DAC_SHIFT = 2;  // 8-bit components to the DAC's 6 bits
constexpr int COLOURS_16 = 16;

constexpr uint16_t GRAPHICS_SEGMENT = 0xA000, CGA_SEGMENT = 0xB800, HERCULES_SEGMENT = 0xB000;
constexpr uint16_t INTERLEAVE_BANK = 0x2000;

struct Geometry {
    uint16_t width;
    int16_t height, bytes_per_line;
    uint16_t segment;
};
constexpr Geometry CGA_GEOMETRY = {640, 200, 80, CGA_SEGMENT};
constexpr Geometry EGA_GEOMETRY = {640, 350, 80, GRAPHICS_SEGMENT};
constexpr Geometry VGA_16_GEOMETRY = {640, 480, 80, GRAPHICS_SEGMENT};
constexpr Geometry VGA_256_GEOMETRY = {320, 200, 320, GRAPHICS_SEGMENT};
constexpr Geometry HERCULES_GEOMETRY = {720, 348, 90, HERCULES_SEGMENT};

void set_bios_mode(platform::Pc& pc, uint8_t mode) {
    platform::Regs r;
    r.ax = mode;  // AH=00h, bit 7 of AL clear: the BIOS clears the screen
    pc.intr(platform::INT_VIDEO, r);
}

void set_screen_variables(PictureState& state, const Geometry& g) {
    state.screen.screen_width = g.width;
    state.screen.screen_height = g.height;
    state.screen.screen_bytes_per_line = g.bytes_per_line;
    state.screen.screen_segment = g.segment;
}

// Lines one after the other, or interleaved over `banks` 8 KiB banks.
void fill_row_table(PictureState& state, int lines, uint16_t bytes_per_line, int banks) {
    for (int y = 0; y < lines; ++y)
        state.screen.row_table[y] =
            static_cast<uint16_t>((y / banks) * bytes_per_line + (y % banks) * INTERLEAVE_BANK);
}

// Counts the thresholds that the component exceeds: 00h-33h gives 0, 34h-77h gives 1, 78h-BBh
// gives 2 and anything higher 3.
uint8_t ega_level(uint8_t component) {
    uint8_t level = 0;
    for (const uint8_t limit : EGA_LEVEL_THRESHOLDS)
        if (component > limit) ++level;
    return level;
}

// What each level adds for one component: secondary bit, primary bit, or both.
uint8_t ega_bits(uint8_t level, uint8_t secondary, uint8_t primary) {
    switch (level) {
        case 1:
            return secondary;
        case 2:
            return primary;
        case 3:
            return static_cast<uint8_t>(secondary | primary);
        default:
            return 0;
    }
}

bool retrace(platform::Pc& pc) {
    return pc.in8(HERCULES_STATUS_PORT) & HERCULES_RETRACE_BIT;
}

void set_palette_register(platform::Pc& pc, uint8_t index, uint8_t value) {
    platform::Regs r;
    r.ax = SET_PALETTE_REGISTER;
    r.set_bl(index);
    r.set_bh(value);
    pc.intr(platform::INT_VIDEO, r);
}

}  // namespace

PaletteEntry read_palette_entry(platform::Pc& pc, const PictureState& state, int index) {
    // Entry 255 ends at image offset 335h, the last byte before the display program, so index must
    // stay within 0 to 255.
    const uint16_t at = static_cast<uint16_t>(image_offset::PALETTE + index * PALETTE_ENTRY_BYTES);
    return {pc.read8(state.image_segment, at),
            pc.read8(state.image_segment, static_cast<uint16_t>(at + 1)),
            pc.read8(state.image_segment, static_cast<uint16_t>(at + 2))};
}

// Red FFh, green 80h and blue 40h are levels 3, 2 and 1, which give 24h, 02h and 08h: together
// 2Eh.
uint8_t ega_colour_value(const PaletteEntry& e) {
    return static_cast<uint8_t>(ega_bits(ega_level(e.red), 0x20, 0x04) |
                                ega_bits(ega_level(e.green), 0x10, 0x02) |
                                ega_bits(ega_level(e.blue), 0x08, 0x01));
}

void load_16_colour_palette(platform::Pc& pc, const PictureState& state) {
    // Outside the later build on VGA, colours are rounded to the 64 EGA values and go through the
    // palette registers alone.
    const bool dac = state.build == StubBuild::Later && state.display_adapter == ADAPTER_VGA;
    if (!dac) {
        for (int i = 0; i < COLOURS_16; ++i)
            set_palette_register(pc, static_cast<uint8_t>(i),
                                 ega_colour_value(read_palette_entry(pc, state, i)));
        return;
    }
    for (int i = 0; i < COLOURS_16; ++i) {
        const PaletteEntry e = read_palette_entry(pc, state, i);
        platform::Regs r;
        r.ax = SET_DAC_REGISTER;
        r.bx = static_cast<uint16_t>(i);
        r.set_dh(e.red >> DAC_SHIFT);
        r.set_ch(e.green >> DAC_SHIFT);
        r.set_cl(e.blue >> DAC_SHIFT);
        pc.intr(platform::INT_VIDEO, r);
    }
    // The BIOS defaults do not point every register at the DAC entry of its own number (register 8
    // selects 38h), so pixel value i could miss the colour just loaded at i.
    for (int i = 0; i < COLOURS_16; ++i)
        set_palette_register(pc, static_cast<uint8_t>(i), static_cast<uint8_t>(i));
}

void load_256_colour_dac(platform::Pc& pc, const PictureState& state) {
    // A full mask lets all eight bits of a pixel select its DAC entry.
    pc.out8(DAC_PIXEL_MASK_PORT, 0xFF);
    for (int i = 0; i < PALETTE_ENTRIES; ++i) {
        const PaletteEntry e = read_palette_entry(pc, state, i);
        // After the index the DAC expects red, green and blue in that order; FFh is sent as 3Fh.
        pc.out8(DAC_WRITE_INDEX_PORT, static_cast<uint8_t>(i));
        pc.out8(DAC_DATA_PORT, e.red >> DAC_SHIFT);
        pc.out8(DAC_DATA_PORT, e.green >> DAC_SHIFT);
        pc.out8(DAC_DATA_PORT, e.blue >> DAC_SHIFT);
    }
}

void program_hercules_crtc(platform::Pc& pc, const PictureState& state, uint8_t mode_control,
                           const uint8_t (&crtc)[HERCULES_CRTC_REGISTERS], uint16_t fill_word,
                           uint16_t fill_count) {
    // mode_control must arrive with the display bit clear: the screen stays dark while the
    // registers and memory change, and the addition at the end turns it on (02h + 08h = 0Ah).
    pc.out8(HERCULES_MODE_PORT, mode_control);
    pc.disable_interrupts();
    for (uint8_t i = 0; i < HERCULES_CRTC_REGISTERS; ++i) {
        pc.out8(HERCULES_CRTC_INDEX_PORT, i);
        pc.out8(HERCULES_CRTC_DATA_PORT, crtc[i]);
    }
    // The count is in words: 4000h of them clear 32 KiB, B000:0000 to B000:7FFF.
    for (uint16_t i = 0; i < fill_count; ++i)
        pc.write16(HERCULES_SEGMENT, static_cast<uint16_t>(i * 2), fill_word);
    // Each wait gives up after 8000h polls, so a status bit that never changes cannot hang the
    // program while interrupts are off.
    if (state.build == StubBuild::Earlier) {
        // The start of a vertical retrace: bit 7 of the status port goes to 1, then to 0.
        for (uint16_t n = 0; n < HERCULES_RETRACE_POLLS && !retrace(pc); ++n) {
        }
        for (uint16_t n = 0; n < HERCULES_RETRACE_POLLS && retrace(pc); ++n) {
        }
    }
    pc.out8(HERCULES_MODE_PORT, static_cast<uint8_t>(mode_control + HERCULES_DISPLAY_ENABLE));
    pc.enable_interrupts();
}

bool set_picture_mode(platform::Pc& pc, PictureState& state) {
    const int16_t b = state.header.bits_per_pixel;
    const DisplayAdapter adapter = state.display_adapter;
    // A depth below 1 never comes from the picture-making product: no mode shows it.
    if (b < 1) return true;
    switch (adapter) {
        case ADAPTER_CGA:
            if (b != 1) return true;
            fill_row_table(state, CGA_GEOMETRY.height, CGA_GEOMETRY.bytes_per_line, 2);
            set_screen_variables(state, CGA_GEOMETRY);
            set_bios_mode(pc, MODE_CGA_640X200);
            return false;
        case ADAPTER_EGA:
        case ADAPTER_VGA: {
            // Four planes give EGA at most 16 colours; VGA takes deeper pictures in the 320 x 200
            // mode.
            if (adapter == ADAPTER_EGA && b > 4) return true;
            const bool colours_256 = b > 4;
            const Geometry& g = adapter == ADAPTER_EGA ? EGA_GEOMETRY
                                : colours_256          ? VGA_256_GEOMETRY
                                                       : VGA_16_GEOMETRY;
            fill_row_table(state, g.height, static_cast<uint16_t>(g.bytes_per_line), 1);
            set_bios_mode(pc, adapter == ADAPTER_EGA ? MODE_EGA_640X350
                              : colours_256          ? MODE_VGA_320X200
                                                     : MODE_VGA_640X480);
            if (colours_256) {
                load_256_colour_dac(pc, state);
                set_screen_variables(state, g);
            } else {
                set_screen_variables(state, g);
                // A 1-bit picture keeps the colours of the mode set; depths 2 to 4 load all
                // sixteen entries.
                if (b != 1) load_16_colour_palette(pc, state);
            }
            return false;
        }
        case ADAPTER_HERCULES:
            if (b != 1) return true;
            // The configuration port must allow graphics first, or the card ignores the graphics
            // bit in the mode port.
            pc.out8(HERCULES_CONFIG_PORT, HERCULES_ALLOW_GRAPHICS);
            program_hercules_crtc(pc, state, HERCULES_GRAPHICS_MODE, HERCULES_GRAPHICS_CRTC,
                                  HERCULES_GRAPHICS_FILL, HERCULES_GRAPHICS_WORDS);
            fill_row_table(state, HERCULES_GEOMETRY.height, HERCULES_GEOMETRY.bytes_per_line, 4);
            set_screen_variables(state, HERCULES_GEOMETRY);
            return false;
        default:
            // The earlier build turns down every adapter code that has no case above.
            if (state.build == StubBuild::Later && is_super_vga(adapter)) {
                set_super_vga_mode(pc, state);
                return false;
            }
            return true;
    }
}

}  // namespace picture
