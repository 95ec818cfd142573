/*
 * Turns an adapter and a BIOS mode number into the description of the screen that the mode set
 * leaves, or into nothing when the adapter lacks the mode. find_video_mode checks the adapter for
 * each number and hands the work to one of three builders. These start from the defaults of
 * VideoMode and overwrite only what differs, so a changed default reaches the modes that do not
 * set that field. Nothing is kept between calls.
 */
#include "platform/video/video_modes.h"

namespace platform {

namespace {

constexpr uint16_t CGA_MEMORY_BYTES = 0x4000;
constexpr uint16_t MDA_MEMORY_BYTES = 0x1000;
constexpr uint16_t EGA_TEXT_CLEAR_BYTES = 0x8000;

// Any width other than 80 gets the 40-column size.
uint16_t text_page_bytes(uint16_t columns) {
    return columns == 80 ? TEXT_PAGE_BYTES_80 : TEXT_PAGE_BYTES_40;
}

VideoMode colour_text(uint8_t number, uint16_t columns, AdapterKind adapter) {
    VideoMode m;
    m.number = number;
    m.columns = columns;
    // Only a CGA is held to its 16 KiB; the case without an adapter clears 32 KiB as the EGA and
    // VGA do.
    m.clear_bytes = adapter == AdapterKind::Cga ? CGA_MEMORY_BYTES : EGA_TEXT_CLEAR_BYTES;
    // The two values differ in bit 0, which selects 80 columns; both have bit 3 set, so
    // video_signal_on reports a picture after either.
    m.mode_control = columns == 80 ? 0x29 : 0x28;
    m.page_bytes = text_page_bytes(columns);
    return m;
}

VideoMode mono_text(AdapterKind adapter) {
    VideoMode m;
    m.number = MODE_TEXT_MONO;
    m.segment = MONO_TEXT_SEGMENT;
    m.clear_bytes = (adapter == AdapterKind::Ega || adapter == AdapterKind::Vga)
                        ? EGA_TEXT_CLEAR_BYTES
                        : MDA_MEMORY_BYTES;
    m.cursor_shape = 0x0B0C;
    m.crtc_port = 0x3B4;
    return m;
}

VideoMode graphics(uint8_t number, PixelLayout layout, uint16_t width, uint16_t height,
                   uint16_t segment, uint16_t clear_bytes) {
    VideoMode m;
    m.number = number;
    m.text = false;
    m.layout = layout;
    // A 320-pixel line takes 320 bytes at one byte a pixel and 80 at 2 bits a pixel. The last case
    // counts 8 pixels a byte, so 640 pixels give 80 bytes, in a planar mode for each plane.
    m.bytes_per_line = layout == PixelLayout::Linear256    ? width
                       : layout == PixelLayout::Cga4Colour ? static_cast<uint16_t>(width / 4)
                                                           : static_cast<uint16_t>(width / 8);
    m.width = width;
    m.height = height;
    m.columns = width / 8;
    // The character height follows from the pixel height: 480 / 16 = 30 rows, 350 / 14 = 25, 200 /
    // 8 = 25. The test for 480 must come first, as 480 also passes the one for 350.
    m.rows = static_cast<uint16_t>(height / (height >= 480 ? 16 : height >= 350 ? 14 : 8));
    m.segment = segment;
    m.clear_bytes = clear_bytes;
    m.cursor_shape = 0x0607;
    m.mode_control = 0x1E;
    // Needs the columns set above: 320 pixels make 40 columns and a page of 0800h bytes, 640 make
    // 80 and 1000h.
    m.page_bytes = text_page_bytes(m.columns);
    m.display_pages = 1;
    return m;
}

}  // namespace

bool adapter_is_monochrome_only(AdapterKind adapter) {
    return adapter == AdapterKind::Mda || adapter == AdapterKind::Hercules;
}

// The result 0 cannot pass for a chipset mode in find_video_mode, where mode 00h has a case of its
// own.
uint8_t super_vga_mode_number(SvgaChipset svga) {
    switch (svga) {
        case SvgaChipset::Paradise:
            return MODE_PARADISE_640X480;
        case SvgaChipset::Ati:
            return MODE_ATI_640X480;
        case SvgaChipset::Trident:
            return MODE_TRIDENT_640X480;
        case SvgaChipset::Tseng:
            return MODE_TSENG_640X480;
        default:
            return 0;
    }
}

std::optional<VideoMode> find_video_mode(AdapterKind adapter, uint8_t mode, SvgaChipset svga) {
    // Without an adapter the system BIOS keeps the colour modes in its data area, as its
    // equipment word says; nothing shows them.
    const bool cga_class = adapter == AdapterKind::Cga || adapter == AdapterKind::Ega ||
                           adapter == AdapterKind::Vga || adapter == AdapterKind::None;
    const bool ega_class = adapter == AdapterKind::Ega || adapter == AdapterKind::Vga;
    switch (mode) {
        case 0x00:
        case 0x01:
            if (cga_class) return colour_text(mode, 40, adapter);
            break;
        case 0x02:
        case 0x03:
            if (cga_class) return colour_text(mode, 80, adapter);
            break;
        case 0x04:
        case 0x05:
            if (cga_class)
                return graphics(mode, PixelLayout::Cga4Colour, 320, 200, COLOUR_TEXT_SEGMENT,
                                CGA_MEMORY_BYTES);
            break;
        case 0x06:
            if (cga_class)
                return graphics(mode, PixelLayout::Cga2Colour, 640, 200, COLOUR_TEXT_SEGMENT,
                                CGA_MEMORY_BYTES);
            break;
        case MODE_TEXT_MONO:
            // Written as an exclusion: a new AdapterKind would have mode 07h unless it is named
            // here.
            if (!(adapter == AdapterKind::Cga || adapter == AdapterKind::None))
                return mono_text(adapter);
            break;
        case 0x0D:
            if (ega_class)
                return graphics(mode, PixelLayout::Planar, 320, 200, GRAPHICS_SEGMENT, 0);
            break;
        case 0x0E:
            if (ega_class)
                return graphics(mode, PixelLayout::Planar, 640, 200, GRAPHICS_SEGMENT, 0);
            break;
        case 0x10:
            if (ega_class)
                return graphics(mode, PixelLayout::Planar, 640, 350, GRAPHICS_SEGMENT, 0);
            break;
        case 0x11:
        case 0x12:
        case 0x13:
            if (adapter == AdapterKind::Vga) {
                if (mode == 0x13)
                    return graphics(mode, PixelLayout::Linear256, 320, 200, GRAPHICS_SEGMENT, 0);
                return graphics(mode, PixelLayout::Planar, 640, 480, GRAPHICS_SEGMENT, 0);
            }
            break;
        default:
            // Only the fitted chipset's own number matches: 5Fh is found with Paradise but not
            // with Tseng, whose number is 2Eh.
            if (adapter == AdapterKind::Vga && mode != 0 && mode == super_vga_mode_number(svga))
                return graphics(mode, PixelLayout::Linear256, 640, 480, GRAPHICS_SEGMENT, 0);
            break;
    }
    return std::nullopt;
}

}  // namespace platform
