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

// A text page of 80 x 25 or 40 x 25 cells, rounded up to whole KiB; the graphics modes of this
// BIOS give the page size of a text mode as wide as their character columns.
constexpr uint16_t TEXT_PAGE_BYTES_80 = 0x1000;
constexpr uint16_t TEXT_PAGE_BYTES_40 = 0x0800;

// How a mode lays out its pixels in video memory.
enum class PixelLayout : uint8_t {
    Text,        // character and attribute cells
    Cga4Colour,  // 320 x 200, 2 bits a pixel, even lines from B800:0000, odd from B800:2000
    Cga2Colour,  // 640 x 200, 1 bit a pixel, interleaved the same way
    Planar,      // EGA/VGA: 4 bit planes behind A000h, 8 pixels a byte of each plane
    Linear256,   // one byte a pixel through the 256-colour DAC (mode 13h, super-VGA modes)
};

struct VideoMode {
    uint8_t number = 0;
    bool text = true;
    PixelLayout layout = PixelLayout::Text;
    uint16_t columns = 80;
    uint16_t rows = 25;
    uint16_t width = 0, height = 0;  // pixels, graphics modes
    uint16_t segment = COLOUR_TEXT_SEGMENT;
    uint16_t clear_bytes = 0;        // video memory that the mode set clears
    uint16_t cursor_shape = 0x0607;  // default start and end lines
    uint16_t crtc_port = 0x3D4;
    uint8_t mode_control = 0x29;               // CGA/MDA mode-control value
    uint16_t bytes_per_line = 0;               // graphics modes: video memory bytes per pixel line
    uint16_t page_bytes = TEXT_PAGE_BYTES_80;  // one display page, as the data area gives it
    uint8_t display_pages = 8;                 // pages the mode has (1 in a graphics mode)
};

// The 640 x 480 x 256 BIOS mode of each super-VGA chipset.
constexpr uint8_t MODE_PARADISE_640X480 = 0x5F;
constexpr uint8_t MODE_ATI_640X480 = 0x62;
constexpr uint8_t MODE_TRIDENT_640X480 = 0x5D;
constexpr uint8_t MODE_TSENG_640X480 = 0x2E;

// The mode on this adapter (with its super-VGA chipset, if any), or nothing when the adapter
// cannot show it.
std::optional<VideoMode> find_video_mode(AdapterKind adapter, uint8_t mode,
                                         SvgaChipset svga = SvgaChipset::None);

// The chipset's own 640 x 480 x 256 mode, 0 for none.
uint8_t super_vga_mode_number(SvgaChipset svga);

bool adapter_is_monochrome_only(AdapterKind adapter);

// False for --adapter=none: no option ROM, no display memory at A0000h-BFFFFh.
inline bool adapter_has_display(AdapterKind adapter) {
    return adapter != AdapterKind::None;
}

// The EGA and the VGA have the register groups, the option ROM and the mode parameters in the
// data area that the CGA and the monochrome cards do not.
inline bool adapter_is_ega_class(AdapterKind adapter) {
    return adapter == AdapterKind::Ega || adapter == AdapterKind::Vga;
}

}  // namespace platform
