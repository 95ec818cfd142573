// The BIOS video modes that each display adapter has, and what a mode set leaves.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/machine/machine_state.h"

namespace platform {

constexpr uint8_t MODE_TEXT_COLOUR = 0x03;
constexpr uint8_t MODE_TEXT_MONO = 0x07;

constexpr uint16_t COLOUR_TEXT_SEGMENT = 0xB800;
constexpr uint16_t MONO_TEXT_SEGMENT = 0xB000;
constexpr uint16_t GRAPHICS_SEGMENT = 0xA000;
constexpr uint16_t CURSOR_HIDDEN = 0x2000;  // start line 20h: no cursor

struct VideoMode {
    uint8_t number = 0;
    bool text = true;
    uint16_t columns = 80;
    uint16_t rows = 25;
    uint16_t width = 0, height = 0;  // pixels, graphics modes
    uint16_t segment = COLOUR_TEXT_SEGMENT;
    uint16_t clear_bytes = 0;        // video memory that the mode set clears
    uint16_t cursor_shape = 0x0607;  // default start and end lines
    uint16_t crtc_port = 0x3D4;
    uint8_t mode_control = 0x29;  // CGA/MDA mode-control value
};

// The mode on this adapter, or nothing when the adapter cannot show it.
std::optional<VideoMode> find_video_mode(AdapterKind adapter, uint8_t mode);

bool adapter_is_monochrome_only(AdapterKind adapter);

}  // namespace platform
