// What the video BIOS tells about the adapter: the EGA information (AH=12h BL=10h), the display
// combination (AH=1Ah) and the VGA's functionality and state table (AH=1Bh), the last built from
// the data area and the mode table.
#include "platform/bios/video_bios_services.h"
#include "platform/machine/pc.h"
#include "platform/video/video_rom.h"

namespace platform {

namespace {

constexpr uint8_t EGA_INFORMATION = 0x10;
constexpr uint8_t EGA_MEMORY_256K = 0x03;
constexpr uint8_t EGA_SWITCHES_ENHANCED = 0x09;
constexpr uint8_t EGA_COLOUR = 0, EGA_MONO = 1;
constexpr uint8_t READ_DISPLAY_COMBINATION = 0x00;
constexpr uint8_t VGA_DISPLAY_COMBINATION = 0x1A;
constexpr uint8_t DISPLAY_CODE_VGA_COLOUR = 0x08;
constexpr uint8_t DISPLAY_CODE_VGA_MONO = 0x07;
constexpr uint8_t NO_SECOND_DISPLAY = 0x00;
constexpr uint8_t FUNCTIONALITY_ANSWER = 0x1B;
constexpr uint16_t FUNCTIONALITY_STATE_TABLE = 0x0000;  // BX

bool mono_mode_now(const MachineState& s) {
    return bda::read8(s, bda::VIDEO_MODE) == MODE_TEXT_MONO;
}

uint8_t display_code(const MachineState& s) {
    return mono_mode_now(s) ? DISPLAY_CODE_VGA_MONO : DISPLAY_CODE_VGA_COLOUR;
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

// The colours a mode shows at once; 0 in the monochrome text mode.
uint16_t mode_colours(bool mono, const std::optional<VideoMode>& mode) {
    if (mono) return 0;
    if (!mode) return 16;
    switch (mode->layout) {
        case PixelLayout::Linear256:
            return 256;
        case PixelLayout::Cga2Colour:
            return 2;
        case PixelLayout::Cga4Colour:
            return 4;
        default:
            return 16;
    }
}

}  // namespace

// BH 0 colour, 1 monochrome; BL the memory, CX the switches. EGA and VGA only.
void ega_information(const MachineState& s, Regs& r) {
    if (r.bl() != EGA_INFORMATION || !adapter_is_ega_class(s.config.adapter)) return;
    r.set_bh(mono_mode_now(s) ? EGA_MONO : EGA_COLOUR);
    r.set_bl(EGA_MEMORY_256K);
    r.cx = EGA_SWITCHES_ENHANCED;
}

// AL=00h: AL 1Ah, BL the active display's code, BH the other one's. VGA only.
void display_combination(const MachineState& s, Regs& r) {
    if (r.al() != READ_DISPLAY_COMBINATION || s.config.adapter != AdapterKind::Vga) return;
    r.set_al(VGA_DISPLAY_COMBINATION);
    r.set_bl(display_code(s));
    r.set_bh(NO_SECOND_DISPLAY);
}

// BX=0000h: the 64-byte table at ES:DI, VGA only.
void functionality_state(Pc& pc, Regs& r) {
    MachineState& s = pc.state();
    if (s.config.adapter != AdapterKind::Vga || r.bx != FUNCTIONALITY_STATE_TABLE) return;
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
    const auto mode = current_video_mode(s);
    put8(t::MODE, bda::read8(s, bda::VIDEO_MODE));
    put16(t::COLUMNS, bda::read16(s, bda::VIDEO_COLUMNS));
    put16(t::PAGE_SIZE, bda::read16(s, bda::VIDEO_PAGE_SIZE));
    put16(t::PAGE_START, bda::read16(s, bda::VIDEO_PAGE_START));
    for (uint16_t i = 0; i < bda::DISPLAY_PAGES * 2; ++i)
        put8(static_cast<uint16_t>(t::CURSORS + i),
             bda::read8(s, static_cast<uint16_t>(bda::CURSOR_POSITIONS + i)));
    put16(t::CURSOR_SHAPE, bda::read16(s, bda::CURSOR_SHAPE));
    put8(t::ACTIVE_PAGE, bda::read8(s, bda::ACTIVE_PAGE));
    put16(t::CRTC_PORT, bda::read16(s, bda::CRTC_PORT));
    put8(t::MODE_CONTROL, bda::read8(s, bda::MODE_CONTROL));
    put8(t::ROWS, static_cast<uint8_t>(bda::read8(s, bda::VIDEO_ROWS_MINUS_ONE) + 1));
    put16(t::CHARACTER_HEIGHT, bda::read8(s, bda::CHARACTER_HEIGHT));
    put8(t::ACTIVE_DISPLAY, display_code(s));
    put16(t::COLOURS, mode_colours(mono_mode_now(s), mode));
    put8(t::PAGES, mode ? mode->display_pages : 1);
    put8(t::SCAN_LINES, mode && mode->height == 480 ? t::SCAN_LINES_480 : t::SCAN_LINES_400);
    put8(t::VIDEO_MEMORY, t::MEMORY_256K);
    r.set_al(FUNCTIONALITY_ANSWER);
}

}  // namespace platform
