// The graphics mode that suits the adapter and the picture's depth: the mode set, the screen
// variables, the row table and the colours; the Hercules CRT controller routine; plane selection.
#pragma once

#include <cstdint>

#include "picture/picture_state.h"
#include "platform/machine/pc.h"

namespace picture {

constexpr uint8_t MODE_CGA_640X200 = 0x06;
constexpr uint8_t MODE_EGA_640X350 = 0x10;
constexpr uint8_t MODE_VGA_640X480 = 0x12;
constexpr uint8_t MODE_VGA_320X200 = 0x13;
constexpr uint8_t MODE_TEXT_COLOUR = 0x03;
constexpr uint8_t MODE_TEXT_MONO = 0x07;

constexpr int HERCULES_CRTC_REGISTERS = 12;
// R0-R11 for 720 x 348 graphics: 45 character clocks of 16 pixels, 87 rows of 4 lines.
constexpr uint8_t HERCULES_GRAPHICS_CRTC[HERCULES_CRTC_REGISTERS] = {
    0x35, 0x2D, 0x2E, 0x07, 0x5B, 0x02, 0x57, 0x57, 0x02, 0x03, 0x00, 0x00};
// R0-R11 for 80 x 25 monochrome text.
constexpr uint8_t HERCULES_TEXT_CRTC[HERCULES_CRTC_REGISTERS] = {
    0x61, 0x50, 0x52, 0x0F, 0x19, 0x06, 0x19, 0x19, 0x02, 0x0D, 0x0B, 0x0C};
constexpr uint8_t EGA_LEVEL_THRESHOLDS[3] = {0x33, 0x77, 0xBB};

constexpr uint16_t HERCULES_MODE_PORT = 0x3B8;
constexpr uint16_t HERCULES_CRTC_INDEX_PORT = 0x3B4;
constexpr uint16_t HERCULES_CRTC_DATA_PORT = 0x3B5;
constexpr uint16_t HERCULES_CONFIG_PORT = 0x3BF;
constexpr uint8_t HERCULES_DISPLAY_ENABLE = 0x08;
constexpr uint8_t HERCULES_GRAPHICS_MODE = 0x02;  // graphics, page 0, display off
constexpr uint8_t HERCULES_TEXT_MODE = 0x20;      // text, blink enabled, display off
constexpr uint8_t HERCULES_ALLOW_GRAPHICS = 0x01;
constexpr uint8_t HERCULES_TEXT_ONLY = 0x00;
constexpr uint16_t HERCULES_GRAPHICS_FILL = 0x0000, HERCULES_GRAPHICS_WORDS = 0x4000;
constexpr uint16_t HERCULES_TEXT_FILL = 0x0720, HERCULES_TEXT_WORDS = 0x2000;
constexpr uint16_t HERCULES_RETRACE_POLLS = 0x8000;  // the bound of each status wait

constexpr uint8_t ALL_PLANES = 0x0F;

// True when the adapter cannot show a picture of this depth: nothing has been changed.
bool set_picture_mode(platform::Pc& pc, PictureState& state);

void program_hercules_crtc(platform::Pc& pc, const PictureState& state, uint8_t mode_control,
                           const uint8_t (&crtc)[HERCULES_CRTC_REGISTERS], uint16_t fill_word,
                           uint16_t fill_count);

void load_16_colour_palette(platform::Pc& pc, const PictureState& state);
void load_256_colour_dac(platform::Pc& pc, const PictureState& state);

// The sequencer's index and data ports, and the index of its map mask: the planes that a write
// reaches. Written before every plane row, inline: 02h to the index port, then the mask to the
// data port, as one word OUT does.
constexpr uint16_t SEQUENCER_INDEX_PORT = 0x3C4;
constexpr uint16_t SEQUENCER_DATA_PORT = 0x3C5;
constexpr uint8_t SEQ_MAP_MASK = 0x02;
inline void set_map_mask(platform::Pc& pc, uint8_t mask) {
    pc.out16(SEQUENCER_INDEX_PORT, static_cast<uint16_t>(SEQ_MAP_MASK | mask << 8));
}

// The EGA colour value (rgbRGB) of an 8-bit palette entry.
uint8_t ega_colour_value(const PaletteEntry& entry);

PaletteEntry read_palette_entry(platform::Pc& pc, const PictureState& state, int index);

}  // namespace picture
