/*
 * Turns a VideoMode into register contents by writing straight into VideoState rather than through
 * the port handlers. The layout, the mode number and the text flag pick each value, and every
 * register array is zeroed before its non-zero entries are set. Because the port handlers are
 * bypassed, the state they keep up to date has to be refreshed here, at the end. Palette registers
 * hold EGA colour values, and on a VGA the DAC is loaded so that those values select matching
 * colours.
 */
#include "platform/video/vga_mode_set.h"

#include <cstring>

#include "platform/machine/machine_state.h"
#include "platform/video/svga_banks.h"
#include "platform/video/text_palette.h"
#include "platform/video/vga_registers.h"
#include "platform/video/video_memory.h"

namespace platform {

namespace {

// The sixteen colours of the 16-colour and text modes, as EGA colour values.
constexpr uint8_t DEFAULT_PALETTE[ATTR_PALETTE_COUNT] = {
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};
constexpr uint8_t WHITE_EGA = 0x3F;
constexpr uint8_t MODE_640X480_MONO = 0x11;

constexpr uint8_t SEQ_TEXT_MEMORY = 0x02, SEQ_PLANAR_MEMORY = 0x06, SEQ_LINEAR_MEMORY = 0x0E;
constexpr uint8_t GC_MODE_TEXT = 0x10, GC_MODE_PLANAR = 0x00, GC_MODE_256 = 0x40;
constexpr uint8_t GC_MISC_COLOUR_TEXT = 0x0E;   // map B800h, odd/even
constexpr uint8_t GC_MISC_MONO_TEXT = 0x0A;     // map B000h, odd/even
constexpr uint8_t GC_MISC_CGA_GRAPHICS = 0x0F;  // graphics at B800h
constexpr uint8_t GC_MISC_A000 = 0x05;          // graphics at A000h, 64 KiB
constexpr uint8_t ALL_PLANES = 0x0F;
constexpr uint8_t ATTR_TEXT_COLOUR = 0x08, ATTR_TEXT_MONO = 0x0E;  // bit 3 blink
constexpr uint8_t ATTR_GRAPHICS = 0x01, ATTR_256 = 0x41;

constexpr uint8_t EGA_PRIMARY = 0x2A, EGA_SECONDARY = 0x15;  // two thirds, one third
constexpr int EGA_COLOURS = 64;
constexpr int GREY_FIRST = 16, GREY_COUNT = 16, CUBE_FIRST = 32, CUBE_SIDE = 6;
constexpr uint8_t SIX_BIT_MAX = 0x3F;

// Our own default for the 256-colour modes: the 16 PC colours, a grey ramp, a 6 x 6 x 6
// colour cube, then black.
void load_default_256(DacRegs& dac) {
    // Supplies the black tail: the cube ends at entry 32 + 215 = 247, so the entries from 248 up
    // are written by nothing else.
    std::memset(dac.colours, 0, sizeof dac.colours);
    for (int i = 0; i < ATTR_PALETTE_COUNT; ++i) {
        const Rgb c = pc_colour(i);
        // The DAC holds six bits a component, so an eight-bit AAh becomes 2Ah.
        dac.colours[i][0] = c.r >> 2;
        dac.colours[i][1] = c.g >> 2;
        dac.colours[i][2] = c.b >> 2;
    }
    for (int i = 0; i < GREY_COUNT; ++i) {
        // Multiplies before dividing to keep the steps even: i = 1 gives 63 / 15 = 4, i = 15 gives
        // 63.
        const uint8_t v = static_cast<uint8_t>(i * SIX_BIT_MAX / (GREY_COUNT - 1));
        for (uint8_t& c : dac.colours[GREY_FIRST + i])
            c = v;
    }
    for (int r = 0; r < CUBE_SIDE; ++r)
        for (int g = 0; g < CUBE_SIDE; ++g)
            for (int b = 0; b < CUBE_SIDE; ++b) {
                // Blue varies fastest: r = 1, g = 2, b = 3 lands at 32 + (6 + 2) * 6 + 3 = 83.
                uint8_t* c = dac.colours[CUBE_FIRST + (r * CUBE_SIDE + g) * CUBE_SIDE + b];
                c[0] = static_cast<uint8_t>(r * SIX_BIT_MAX / (CUBE_SIDE - 1));
                c[1] = static_cast<uint8_t>(g * SIX_BIT_MAX / (CUBE_SIDE - 1));
                c[2] = static_cast<uint8_t>(b * SIX_BIT_MAX / (CUBE_SIDE - 1));
            }
}

void load_default_ega_colours(DacRegs& dac) {
    // Entry n shows EGA colour n, repeating every 64. Palette value 14h thus finds red 2Ah, green
    // 15h, blue 0, which is brown.
    for (int i = 0; i < DAC_ENTRIES; ++i)
        ega_colour_components(static_cast<uint8_t>(i % EGA_COLOURS), dac.colours[i]);
}

}  // namespace

void ega_colour_components(uint8_t v, uint8_t* rgb) {
    auto level = [v](int primary_bit, int secondary_bit) {
        return static_cast<uint8_t>(((v >> primary_bit) & 1 ? EGA_PRIMARY : 0) +
                                    ((v >> secondary_bit) & 1 ? EGA_SECONDARY : 0));
    };
    // Writes three bytes, each 0, 15h, 2Ah or 3Fh; bits 6 and 7 of the value are ignored.
    rgb[0] = level(2, 5);
    rgb[1] = level(1, 4);
    rgb[2] = level(0, 3);
}

void program_mode_registers(MachineState& s, const VideoMode& mode, bool keep_memory) {
    VideoState& v = s.video;
    const bool linear = mode.layout == PixelLayout::Linear256;
    const bool planar = mode.layout == PixelLayout::Planar;
    const bool cga_graphics =
        mode.layout == PixelLayout::Cga2Colour || mode.layout == PixelLayout::Cga4Colour;
    const bool mono = mode.number == 0x07;

    std::memset(v.sequencer.regs, 0, sizeof v.sequencer.regs);
    v.sequencer.regs[SEQ_MAP_MASK] = ALL_PLANES;
    v.sequencer.regs[SEQ_MEMORY_MODE] = linear   ? SEQ_LINEAR_MEMORY
                                        : planar ? SEQ_PLANAR_MEMORY
                                                 : SEQ_TEXT_MEMORY;

    // Index 0Fh becomes 0 too, which paradise_locked() reads as locked.
    std::memset(v.graphics.regs, 0, sizeof v.graphics.regs);
    v.graphics.regs[GC_MODE] = linear ? GC_MODE_256 : planar ? GC_MODE_PLANAR : GC_MODE_TEXT;
    // Bits 2-3 decide whether A0000h is claimed: 05h gives map 1, which window_mapped() accepts,
    // while the other three give 2 or 3.
    v.graphics.regs[GC_MISC] = (linear || planar) ? GC_MISC_A000
                               : cga_graphics     ? GC_MISC_CGA_GRAPHICS
                               : mono             ? GC_MISC_MONO_TEXT
                                                  : GC_MISC_COLOUR_TEXT;
    v.graphics.regs[GC_COLOUR_DONT_CARE] = ALL_PLANES;
    v.graphics.regs[GC_BIT_MASK] = 0xFF;
    reset_svga_banks(s);

    AttributeRegs& a = v.attribute;
    std::memset(a.regs, 0, sizeof a.regs);
    std::memcpy(a.regs, DEFAULT_PALETTE, sizeof DEFAULT_PALETTE);
    a.regs[ATTR_PLANE_ENABLE] = ALL_PLANES;
    if (mode.number == MODE_640X480_MONO) {
        // Any set pixel must be white, so registers 1-15 all get 3Fh and only register 0 stays
        // black.
        std::memset(a.regs + 1, WHITE_EGA, ATTR_PALETTE_COUNT - 1);
        a.regs[ATTR_PLANE_ENABLE] = 0x01;
    }
    a.regs[ATTR_MODE_CONTROL] = linear      ? ATTR_256
                                : mode.text ? (mono ? ATTR_TEXT_MONO : ATTR_TEXT_COLOUR)
                                            : ATTR_GRAPHICS;
    // The next write to 3C0h is then taken as an index, whatever half-finished pair came before.
    a.data_next = false;

    if (s.config.adapter == AdapterKind::Vga) {
        v.dac.pixel_mask = 0xFF;
        if (linear)
            load_default_256(v.dac);
        else
            load_default_ega_colours(v.dac);
    }
    std::memset(v.latches, 0, sizeof v.latches);
    // Text and CGA layouts leave these planes untouched even when keep_memory is false.
    if (!keep_memory && (linear || planar)) std::memset(v.memory, 0, sizeof v.memory);
    // Must follow the sequencer and graphics writes it derives from. After a planar set, map mask
    // 04h yields plane 2, but 0Fh yields none, since it names several planes.
    update_plain_planes(s);
}

}  // namespace platform
