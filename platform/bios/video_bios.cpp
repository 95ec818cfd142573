// INT 10h: the video BIOS of the installed adapter.
#include <algorithm>
#include <atomic>
#include <cstring>

#include "platform/bios/bios.h"
#include "platform/machine/bios_data_area.h"
#include "platform/machine/machine_state.h"
#include "platform/machine/pc.h"
#include "platform/video/teleprinter.h"
#include "platform/video/vga_mode_set.h"
#include "platform/video/vga_registers.h"
#include "platform/video/video_memory.h"
#include "platform/video/video_modes.h"
#include "platform/video/video_rom.h"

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
    s.chain.beeps.fetch_add(1, std::memory_order_relaxed);
}

// AH=0Eh: the character at the cursor, which then moves on; BEL, BS, CR and LF act. Without
// a display the characters go to the teleprinter instead.
void teletype(MachineState& s, uint8_t ch) {
    if (ch == BEL) {
        beep(s);
        return;
    }
    if (!adapter_has_display(s.config.adapter)) {
        teleprinter_print(s, ch);
        return;
    }
    const uint8_t page = bda8(s, bda::ACTIVE_PAGE);
    const uint16_t pos_offset = static_cast<uint16_t>(bda::CURSOR_POSITIONS + page * 2);
    uint8_t column = bda8(s, pos_offset), row = bda8(s, pos_offset + 1);
    const uint16_t columns = bda16(s, bda::VIDEO_COLUMNS);
    switch (ch) {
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
            if (find_video_mode(s.config.adapter, bda8(s, bda::VIDEO_MODE), s.config.svga)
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

// A text mode in force on a display: the cells that the text services work on exist.
bool text_mode_now(const MachineState& s) {
    if (!adapter_has_display(s.config.adapter)) return false;
    return find_video_mode(s.config.adapter, bda8(s, bda::VIDEO_MODE), s.config.svga)
        .value_or(VideoMode{})
        .text;
}

uint16_t text_rows(const MachineState& s) {
    return find_video_mode(s.config.adapter, bda8(s, bda::VIDEO_MODE), s.config.svga)
        .value_or(VideoMode{})
        .rows;
}

// The rectangle of a scroll: CH, CL the top-left row and column, DH, DL the bottom-right ones,
// cut to the screen as the BIOS does.
struct ScrollArea {
    uint8_t top = 0, left = 0, bottom = 0, right = 0;
};

void move_row_part(MachineState& s, uint8_t page, const ScrollArea& a, uint8_t to, uint8_t from) {
    const uint32_t bytes = (uint32_t{a.right} - a.left + 1) * 2;
    std::memmove(&s.memory[cell_address(s, page, to, a.left)],
                 &s.memory[cell_address(s, page, from, a.left)], bytes);
}

void blank_row_part(MachineState& s, uint8_t page, const ScrollArea& a, uint8_t row,
                    uint8_t attribute) {
    for (uint32_t column = a.left; column <= a.right; ++column) {
        const uint32_t at = cell_address(s, page, row, static_cast<uint8_t>(column));
        s.memory[at] = BLANK;
        s.memory[at + 1] = attribute;
    }
}

// AH=06h (up) and AH=07h (down): AL rows (0, or more than the area has, blanks it all), BH the
// attribute of the rows that come in. Text modes only; the active page.
void scroll_area(MachineState& s, const Regs& r, bool up) {
    if (!text_mode_now(s)) return;
    const uint16_t columns = bda16(s, bda::VIDEO_COLUMNS);
    const uint16_t rows = text_rows(s);
    ScrollArea a;
    a.top = r.ch();
    a.left = r.cl();
    a.bottom = static_cast<uint8_t>(std::min<uint16_t>(r.dh(), rows - 1));
    a.right = static_cast<uint8_t>(std::min<uint16_t>(r.dl(), columns - 1));
    if (a.top > a.bottom || a.left > a.right) return;
    const uint8_t page = bda8(s, bda::ACTIVE_PAGE);
    const int height = a.bottom - a.top + 1;
    const int lines = (r.al() == 0 || r.al() >= height) ? height : r.al();
    for (int i = 0; i < height - lines; ++i) {
        if (up) {
            move_row_part(s, page, a, static_cast<uint8_t>(a.top + i),
                          static_cast<uint8_t>(a.top + i + lines));
        } else {
            move_row_part(s, page, a, static_cast<uint8_t>(a.bottom - i),
                          static_cast<uint8_t>(a.bottom - i - lines));
        }
    }
    for (int i = 0; i < lines; ++i) {
        const int row = up ? a.bottom - i : a.top + i;
        blank_row_part(s, page, a, static_cast<uint8_t>(row), r.bh());
    }
}

uint32_t page_cursor_address(const MachineState& s, uint8_t page) {
    const uint16_t at = bda16(s, static_cast<uint16_t>(bda::CURSOR_POSITIONS + page * 2));
    return cell_address(s, page, static_cast<uint8_t>(at >> 8), static_cast<uint8_t>(at));
}

// AH=08h: the character and attribute at the cursor of page BH.
void read_cell(MachineState& s, Regs& r) {
    if (!adapter_has_display(s.config.adapter)) {
        r.set_al(ABSENT_MEMORY);
        r.set_ah(ABSENT_MEMORY);
        return;
    }
    if (!text_mode_now(s)) return;
    const uint32_t at = page_cursor_address(s, r.bh() & 7);
    r.set_al(s.memory[at]);
    r.set_ah(s.memory[at + 1]);
}

// AH=09h (character and attribute) and AH=0Ah (character only): CX copies from the cursor of
// page BH on, which stays where it is; the copies go on along the rows up to the page's end.
void write_cells(MachineState& s, const Regs& r, bool with_attribute) {
    if (!text_mode_now(s)) return;
    const uint8_t page = r.bh() & 7;
    const uint32_t first = page_cursor_address(s, page);
    const uint32_t page_end =
        cell_address(s, page, 0, 0) + uint32_t{bda16(s, bda::VIDEO_COLUMNS)} * text_rows(s) * 2;
    for (uint32_t i = 0, at = first; i < r.cx && at < page_end; ++i, at += 2) {
        s.memory[at] = r.al();
        if (with_attribute) s.memory[at + 1] = r.bl();
    }
}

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
        const uint32_t bytes = mode.clear_bytes ? mode.clear_bytes : 0x10000;
        std::memset(&s.memory[base], 0, bytes);
    }
}

}  // namespace

bool set_video_mode(MachineState& s, uint8_t requested) {
    const bool keep_memory = requested & 0x80;
    const uint8_t number = requested & 0x7F;
    const auto mode = find_video_mode(s.config.adapter, number, s.config.svga);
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
    if (adapter_is_ega_class(s.config.adapter)) program_mode_registers(s, *mode, keep_memory);
    if (!keep_memory) clear_video_memory(s, *mode);
    return true;
}

namespace {

constexpr uint8_t DAC_COMPONENTS = 3;
constexpr uint8_t PALETTE_AND_OVERSCAN = ATTR_PALETTE_COUNT + 1;

// AH=10h: the palette registers (EGA and VGA) and the DAC registers (VGA).
void palette_services(Pc& pc, Regs& r) {
    MachineState& s = pc.state();
    if (!adapter_is_ega_class(s.config.adapter)) return;
    const bool vga = s.config.adapter == AdapterKind::Vga;
    AttributeRegs& attr = s.video.attribute;
    DacRegs& dac = s.video.dac;
    switch (r.al()) {
        case 0x00:  // set one palette register
            if (r.bl() <= ATTR_OVERSCAN) attr.regs[r.bl()] = r.bh();
            break;
        case 0x02:  // all sixteen and the overscan from ES:DX
            for (uint8_t i = 0; i < PALETTE_AND_OVERSCAN; ++i)
                attr.regs[i] = pc.read8(r.es, static_cast<uint16_t>(r.dx + i));
            break;
        case 0x07:  // read one palette register
            if (vga && r.bl() <= ATTR_OVERSCAN) r.set_bh(attr.regs[r.bl()]);
            break;
        case 0x10:  // set one DAC register
            if (!vga) break;
            dac.colours[r.bl()][0] = r.dh() & DAC_COMPONENT_MASK;
            dac.colours[r.bl()][1] = r.ch() & DAC_COMPONENT_MASK;
            dac.colours[r.bl()][2] = r.cl() & DAC_COMPONENT_MASK;
            break;
        case 0x12:  // CX DAC registers from BX on, from ES:DX
            if (!vga) break;
            for (uint16_t n = 0; n < r.cx; ++n)
                for (uint8_t c = 0; c < DAC_COMPONENTS; ++c)
                    dac.colours[(r.bx + n) & 0xFF][c] =
                        pc.read8(r.es, static_cast<uint16_t>(r.dx + n * DAC_COMPONENTS + c)) &
                        DAC_COMPONENT_MASK;
            break;
        case 0x15:  // read one DAC register
            if (!vga) break;
            r.set_dh(dac.colours[r.bl()][0]);
            r.set_ch(dac.colours[r.bl()][1]);
            r.set_cl(dac.colours[r.bl()][2]);
            break;
        case 0x17:  // CX DAC registers from BX on, to ES:DX
            if (!vga) break;
            for (uint16_t n = 0; n < r.cx; ++n)
                for (uint8_t c = 0; c < DAC_COMPONENTS; ++c)
                    pc.write8(r.es, static_cast<uint16_t>(r.dx + n * DAC_COMPONENTS + c),
                              dac.colours[(r.bx + n) & 0xFF][c]);
            break;
        default:
            break;
    }
}

// The dynamic state table of AH=1Bh, as far as it is filled.
namespace state_table {
constexpr uint16_t STATIC_TABLE = 0x00;  // far pointer
constexpr uint16_t MODE = 0x04;
constexpr uint16_t COLUMNS = 0x05;
constexpr uint16_t PAGE_SIZE = 0x07;
constexpr uint16_t PAGE_START = 0x09;
constexpr uint16_t CURSORS = 0x0B;  // 8 words
constexpr uint16_t CURSOR_SHAPE = 0x1B;
constexpr uint16_t ACTIVE_PAGE = 0x1D;
constexpr uint16_t CRTC_PORT = 0x1E;
constexpr uint16_t MODE_CONTROL = 0x20;
constexpr uint16_t ROWS = 0x22;
constexpr uint16_t CHARACTER_HEIGHT = 0x23;
constexpr uint16_t ACTIVE_DISPLAY = 0x25;
constexpr uint16_t COLOURS = 0x27;
constexpr uint16_t PAGES = 0x29;
constexpr uint16_t SCAN_LINES = 0x2A;
constexpr uint16_t VIDEO_MEMORY = 0x31;  // 3: 256 KiB
constexpr uint16_t BYTES = 0x40;
constexpr uint8_t SCAN_LINES_400 = 2, SCAN_LINES_480 = 3;
constexpr uint8_t MEMORY_256K = 3;
}  // namespace state_table

// AH=1Bh BX=0000h: functionality and state information, VGA only.
void functionality_state(Pc& pc, Regs& r) {
    MachineState& s = pc.state();
    if (s.config.adapter != AdapterKind::Vga || r.bx != 0) return;
    namespace t = state_table;
    const uint16_t es = r.es, di = r.di;
    auto put8 = [&](uint16_t at, uint8_t v) { pc.write8(es, static_cast<uint16_t>(di + at), v); };
    auto put16 = [&](uint16_t at, uint16_t v) {
        pc.write16(es, static_cast<uint16_t>(di + at), v);
    };
    for (uint16_t i = 0; i < t::BYTES; ++i)
        put8(i, 0);
    put16(t::STATIC_TABLE, ROM_FUNCTIONALITY_OFFSET);
    put16(t::STATIC_TABLE + 2, VIDEO_ROM_SEGMENT);
    const uint8_t number = bda8(s, bda::VIDEO_MODE);
    const auto mode = find_video_mode(s.config.adapter, number, s.config.svga);
    put8(t::MODE, number);
    put16(t::COLUMNS, bda16(s, bda::VIDEO_COLUMNS));
    put16(t::PAGE_SIZE, bda16(s, bda::VIDEO_PAGE_SIZE));
    put16(t::PAGE_START, bda16(s, bda::VIDEO_PAGE_START));
    for (uint16_t i = 0; i < 16; ++i)
        put8(static_cast<uint16_t>(t::CURSORS + i), bda8(s, bda::CURSOR_POSITIONS + i));
    put16(t::CURSOR_SHAPE, bda16(s, bda::CURSOR_SHAPE));
    put8(t::ACTIVE_PAGE, bda8(s, bda::ACTIVE_PAGE));
    put16(t::CRTC_PORT, bda16(s, bda::CRTC_PORT));
    put8(t::MODE_CONTROL, bda8(s, bda::MODE_CONTROL));
    put8(t::ROWS, static_cast<uint8_t>(bda8(s, bda::VIDEO_ROWS_MINUS_ONE) + 1));
    put16(t::CHARACTER_HEIGHT, bda8(s, bda::CHARACTER_HEIGHT));
    put8(t::ACTIVE_DISPLAY,
         number == MODE_TEXT_MONO ? DISPLAY_CODE_VGA_MONO : DISPLAY_CODE_VGA_COLOUR);
    const bool mono = number == MODE_TEXT_MONO;
    const uint16_t colours = mono                                              ? 0
                             : mode && mode->layout == PixelLayout::Linear256  ? 256
                             : mode && mode->layout == PixelLayout::Cga2Colour ? 2
                             : mode && mode->layout == PixelLayout::Cga4Colour ? 4
                                                                               : 16;
    put16(t::COLOURS, colours);
    put8(t::PAGES, mode && mode->text ? 8 : 1);
    put8(t::SCAN_LINES, mode && mode->height == 480 ? t::SCAN_LINES_480 : t::SCAN_LINES_400);
    put8(t::VIDEO_MEMORY, t::MEMORY_256K);
    r.set_al(0x1B);
}

}  // namespace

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
        case 0x06:
            scroll_area(s, r, true);
            break;
        case 0x07:
            scroll_area(s, r, false);
            break;
        case 0x08:
            read_cell(s, r);
            break;
        case 0x09:
            write_cells(s, r, true);
            break;
        case 0x0A:
            write_cells(s, r, false);
            break;
        case 0x0E:
            teletype(s, r.al());
            break;
        case 0x0F:
            r.set_al(bda8(s, bda::VIDEO_MODE));
            r.set_ah(static_cast<uint8_t>(bda16(s, bda::VIDEO_COLUMNS)));
            r.set_bh(bda8(s, bda::ACTIVE_PAGE));
            break;
        case 0x10:
            palette_services(pc, r);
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
        case 0x1B:
            functionality_state(pc, r);
            break;
        default:
            break;
    }
}

}  // namespace platform
