// INT 10h AH=00h and AH=0Fh: the mode set, which fills the data area from the mode table and
// clears video memory, and the mode in force.
#include <cstring>

#include "platform/bios/bios.h"
#include "platform/bios/video_bios_services.h"
#include "platform/video/vga_mode_set.h"

namespace platform {

namespace {

constexpr uint8_t MODE_NUMBER_MASK = 0x7F;
constexpr uint8_t BLANK = 0x20;
constexpr uint8_t NORMAL_ATTRIBUTE = 0x07;
constexpr uint32_t WHOLE_SEGMENT_BYTES = 0x10000;

void clear_video_memory(MachineState& s, const VideoMode& mode) {
    if (!adapter_has_display(s.config.adapter)) return;
    // The EGA/VGA modes at A000h keep their pixels in the planes, which the registers'
    // programming clears.
    if (adapter_is_ega_class(s.config.adapter) && mode.segment == GRAPHICS_SEGMENT) return;
    const uint32_t base = uint32_t{mode.segment} << 4;
    if (mode.text) {
        for (uint32_t i = 0; i < mode.clear_bytes; i += 2) {
            s.memory[base + i] = BLANK;
            s.memory[base + i + 1] = NORMAL_ATTRIBUTE;
        }
    } else {
        const uint32_t bytes = mode.clear_bytes ? mode.clear_bytes : WHOLE_SEGMENT_BYTES;
        std::memset(&s.memory[base], 0, bytes);
    }
}

}  // namespace

bool set_video_mode(MachineState& s, uint8_t requested) {
    const bool keep_memory = requested & KEEP_VIDEO_MEMORY;
    const uint8_t number = requested & MODE_NUMBER_MASK;
    const auto mode = find_video_mode(s.config.adapter, number, s.config.svga);
    if (!mode) return false;
    bda::write8(s, bda::VIDEO_MODE, number);
    bda::write16(s, bda::VIDEO_COLUMNS, mode->columns);
    bda::write16(s, bda::VIDEO_PAGE_SIZE, mode->page_bytes);
    bda::write16(s, bda::VIDEO_PAGE_START, 0);
    for (uint8_t page = 0; page < bda::DISPLAY_PAGES; ++page)
        bda::write16(s, bda::cursor_position(page), 0);
    bda::write16(s, bda::CURSOR_SHAPE, mode->cursor_shape);
    bda::write8(s, bda::ACTIVE_PAGE, 0);
    bda::write16(s, bda::CRTC_PORT, mode->crtc_port);
    bda::write8(s, bda::MODE_CONTROL, mode->mode_control);
    if (adapter_is_ega_class(s.config.adapter)) {
        bda::write8(s, bda::VIDEO_ROWS_MINUS_ONE, static_cast<uint8_t>(mode->rows - 1));
    }
    if (number == MODE_TEXT_MONO) {
        s.video.mda_mode_control = mode->mode_control;
    } else {
        s.video.cga_mode_control = mode->mode_control;
    }
    if (adapter_is_ega_class(s.config.adapter)) program_mode_registers(s, *mode, keep_memory);
    if (!keep_memory) clear_video_memory(s, *mode);
    return true;
}

// AL the mode, AH the columns, BH the active page.
void report_video_mode(const MachineState& s, Regs& r) {
    r.set_al(bda::read8(s, bda::VIDEO_MODE));
    r.set_ah(static_cast<uint8_t>(bda::read16(s, bda::VIDEO_COLUMNS)));
    r.set_bh(bda::read8(s, bda::ACTIVE_PAGE));
}

}  // namespace platform
