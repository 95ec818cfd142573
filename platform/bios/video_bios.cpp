// INT 10h: the video BIOS of the installed adapter.
#include <atomic>
#include <cstring>

#include "platform/bios/bios.h"
#include "platform/bios/bios_data_area.h"
#include "platform/machine/machine_state.h"
#include "platform/machine/pc.h"
#include "platform/video/video_modes.h"

namespace platform {

namespace {

constexpr uint8_t BEL = 0x07, BS = 0x08, LF = 0x0A, CR = 0x0D;
constexpr uint8_t BLANK = 0x20;
constexpr uint8_t NORMAL_ATTRIBUTE = 0x07;
constexpr uint8_t VGA_DISPLAY_COMBINATION = 0x1A;
constexpr uint8_t DISPLAY_CODE_VGA_COLOUR = 0x08;
constexpr uint8_t DISPLAY_CODE_VGA_MONO = 0x07;
constexpr uint8_t EGA_INFORMATION = 0x10;
constexpr uint8_t EGA_MEMORY_256K = 0x03;
constexpr uint8_t EGA_SWITCHES_ENHANCED = 0x09;

uint8_t bda8(const MachineState& s, uint16_t off) {
    return s.memory[0x400 + off];
}
uint16_t bda16(const MachineState& s, uint16_t off) {
    return static_cast<uint16_t>(s.memory[0x400 + off] | (s.memory[0x401 + off] << 8));
}
void set_bda8(MachineState& s, uint16_t off, uint8_t v) {
    s.memory[0x400 + off] = v;
}
void set_bda16(MachineState& s, uint16_t off, uint16_t v) {
    s.memory[0x400 + off] = static_cast<uint8_t>(v);
    s.memory[0x401 + off] = static_cast<uint8_t>(v >> 8);
}

bool adapter_is_ega_class(AdapterKind a) {
    return a == AdapterKind::Ega || a == AdapterKind::Vga;
}

uint16_t text_segment(const MachineState& s) {
    return bda8(s, bda::VIDEO_MODE) == MODE_TEXT_MONO ? MONO_TEXT_SEGMENT : COLOUR_TEXT_SEGMENT;
}

uint32_t cell_address(const MachineState& s, uint8_t page, uint8_t row, uint8_t column) {
    const uint32_t page_start = uint32_t{bda16(s, bda::VIDEO_PAGE_SIZE)} * page;
    const uint16_t columns = bda16(s, bda::VIDEO_COLUMNS);
    return (uint32_t{text_segment(s)} << 4) + page_start + (uint32_t{row} * columns + column) * 2;
}

void scroll_up_one(MachineState& s, uint8_t page, uint8_t attribute) {
    const uint16_t columns = bda16(s, bda::VIDEO_COLUMNS);
    const uint32_t first = cell_address(s, page, 0, 0);
    const uint32_t row_bytes = uint32_t{columns} * 2;
    std::memmove(&s.memory[first], &s.memory[first + row_bytes], row_bytes * 24);
    for (uint32_t i = 0; i < columns; ++i) {
        s.memory[first + row_bytes * 24 + i * 2] = BLANK;
        s.memory[first + row_bytes * 24 + i * 2 + 1] = attribute;
    }
}

void beep(MachineState& s) {
    std::atomic_ref<uint32_t>(s.chain.beeps).fetch_add(1, std::memory_order_relaxed);
}

// AH=0Eh: the character at the cursor, which then moves on; BEL, BS, CR and LF act.
void teletype(MachineState& s, uint8_t ch) {
    const uint8_t page = bda8(s, bda::ACTIVE_PAGE);
    const uint16_t pos_offset = static_cast<uint16_t>(bda::CURSOR_POSITIONS + page * 2);
    uint8_t column = bda8(s, pos_offset), row = bda8(s, pos_offset + 1);
    const uint16_t columns = bda16(s, bda::VIDEO_COLUMNS);
    switch (ch) {
        case BEL:
            beep(s);
            return;
        case BS:
            if (column > 0) --column;
            break;
        case CR:
            column = 0;
            break;
        case LF:
            ++row;
            break;
        default:
            if (find_video_mode(s.config.adapter, bda8(s, bda::VIDEO_MODE))
                    .value_or(VideoMode{})
                    .text) {
                s.memory[cell_address(s, page, row, column)] = ch;
            }
            if (++column >= columns) {
                column = 0;
                ++row;
            }
            break;
    }
    if (row > 24) {
        row = 24;
        scroll_up_one(s, page, s.memory[cell_address(s, page, 24, 0) + 1]);
    }
    set_bda8(s, pos_offset, column);
    set_bda8(s, pos_offset + 1, row);
}

void clear_video_memory(MachineState& s, const VideoMode& mode) {
    const uint32_t base = uint32_t{mode.segment} << 4;
    if (mode.text) {
        for (uint32_t i = 0; i < mode.clear_bytes; i += 2) {
            s.memory[base + i] = BLANK;
            s.memory[base + i + 1] = NORMAL_ATTRIBUTE;
        }
    } else {
        const uint32_t bytes = mode.clear_bytes ? mode.clear_bytes : 0x10000;
        std::memset(&s.memory[base], 0, bytes);
    }
}

}  // namespace

bool set_video_mode(MachineState& s, uint8_t requested) {
    const bool keep_memory = requested & 0x80;
    const uint8_t number = requested & 0x7F;
    const auto mode = find_video_mode(s.config.adapter, number);
    if (!mode) return false;
    set_bda8(s, bda::VIDEO_MODE, number);
    set_bda16(s, bda::VIDEO_COLUMNS, mode->columns);
    set_bda16(s, bda::VIDEO_PAGE_SIZE, static_cast<uint16_t>(mode->columns == 80 ? 4096 : 2048));
    set_bda16(s, bda::VIDEO_PAGE_START, 0);
    for (int page = 0; page < 8; ++page)
        set_bda16(s, static_cast<uint16_t>(bda::CURSOR_POSITIONS + page * 2), 0);
    set_bda16(s, bda::CURSOR_SHAPE, mode->cursor_shape);
    set_bda8(s, bda::ACTIVE_PAGE, 0);
    set_bda16(s, bda::CRTC_PORT, mode->crtc_port);
    set_bda8(s, bda::MODE_CONTROL, mode->mode_control);
    if (adapter_is_ega_class(s.config.adapter)) {
        set_bda8(s, bda::VIDEO_ROWS_MINUS_ONE, static_cast<uint8_t>(mode->rows - 1));
    }
    if (number == MODE_TEXT_MONO) {
        s.video.mda_mode_control = mode->mode_control;
    } else {
        s.video.cga_mode_control = mode->mode_control;
    }
    if (!keep_memory) clear_video_memory(s, *mode);
    return true;
}

void video_bios(Pc& pc, Regs& r) {
    MachineState& s = pc.state();
    switch (r.ah()) {
        case 0x00:
            set_video_mode(s, r.al());
            break;
        case 0x01:
            set_bda16(s, bda::CURSOR_SHAPE, r.cx);
            break;
        case 0x02:
            set_bda16(s, static_cast<uint16_t>(bda::CURSOR_POSITIONS + (r.bh() & 7) * 2), r.dx);
            break;
        case 0x03:
            r.dx = bda16(s, static_cast<uint16_t>(bda::CURSOR_POSITIONS + (r.bh() & 7) * 2));
            r.cx = bda16(s, bda::CURSOR_SHAPE);
            break;
        case 0x05: {
            const uint8_t page = r.al() & 7;
            set_bda8(s, bda::ACTIVE_PAGE, page);
            set_bda16(s, bda::VIDEO_PAGE_START,
                      static_cast<uint16_t>(bda16(s, bda::VIDEO_PAGE_SIZE) * page));
            break;
        }
        case 0x0E:
            teletype(s, r.al());
            break;
        case 0x0F:
            r.set_al(bda8(s, bda::VIDEO_MODE));
            r.set_ah(static_cast<uint8_t>(bda16(s, bda::VIDEO_COLUMNS)));
            r.set_bh(bda8(s, bda::ACTIVE_PAGE));
            break;
        case 0x12:
            if (r.bl() == EGA_INFORMATION && adapter_is_ega_class(s.config.adapter)) {
                r.set_bh(bda8(s, bda::VIDEO_MODE) == MODE_TEXT_MONO ? 1 : 0);
                r.set_bl(EGA_MEMORY_256K);
                r.cx = EGA_SWITCHES_ENHANCED;
            }
            break;
        case 0x1A:
            if (r.al() == 0x00 && s.config.adapter == AdapterKind::Vga) {
                r.set_al(VGA_DISPLAY_COMBINATION);
                r.set_bl(bda8(s, bda::VIDEO_MODE) == MODE_TEXT_MONO ? DISPLAY_CODE_VGA_MONO
                                                                    : DISPLAY_CODE_VGA_COLOUR);
                r.set_bh(0);
            }
            break;
        default:
            break;
    }
}

}  // namespace platform
