/*
 * Drives the text screen and the keyboard through the BIOS and writes characters straight into
 * video memory. init_video has to run first: it chooses the text mode, screen segment, adapter
 * ports and snow setting that later calls read from ReaderState. Text passes from write_message
 * through write_string to write_cell, which brackets its store with begin_retrace_store and
 * end_retrace_store. Keys and mouse buttons meet in read_input, which turns buttons into key codes
 * so that callers handle one kind of event.
 */
#include "reader/screen.h"

#include "platform/machine/bios_data_area.h"
#include "platform/machine/interrupts.h"
#include "reader/mouse.h"

namespace reader {

namespace {

using platform::INT_KEYBOARD;
using platform::INT_VIDEO;

constexpr uint16_t VIDEO_SET_MODE = 0x0000;  // AH=00h, AL=mode
constexpr uint16_t VIDEO_SET_CURSOR_SHAPE = 0x0100;
constexpr uint16_t VIDEO_SET_CURSOR_POSITION = 0x0200;
constexpr uint16_t VIDEO_READ_CURSOR = 0x0300;
constexpr uint16_t VIDEO_SELECT_PAGE_0 = 0x0500;
constexpr uint16_t VIDEO_TELETYPE_BEL = 0x0E07;
constexpr uint16_t VIDEO_GET_MODE = 0x0F00;
constexpr uint16_t VIDEO_DISPLAY_COMBINATION = 0x1A00;
constexpr uint8_t VGA_ANSWER = 0x1A;  // only a VGA BIOS knows function 1Ah
constexpr uint16_t VIDEO_EGA_INFORMATION = 0x1200;
constexpr uint8_t EGA_INFORMATION = 0x10;  // BL: an EGA or VGA BIOS replaces it

constexpr uint16_t KEYBOARD_READ = 0x0000;
constexpr uint16_t KEYBOARD_STATUS = 0x0100;

// Distances from the CRTC index port: for a colour adapter at 3D4h they give 3D8h for mode control
// and 3DAh for status.
constexpr uint16_t MODE_CONTROL_FROM_CRTC = 4;
constexpr uint16_t STATUS_FROM_CRTC = 6;

uint8_t read_video_mode(ReaderState& state) {
    platform::Regs r;
    r.ax = VIDEO_GET_MODE;
    state.pc.intr(INT_VIDEO, r);
    return r.al();
}

bool vga_bios_present(ReaderState& state) {
    platform::Regs r;
    r.ax = VIDEO_DISPLAY_COMBINATION;
    state.pc.intr(INT_VIDEO, r);
    return r.al() == VGA_ANSWER;
}

bool ega_bios_present(ReaderState& state) {
    platform::Regs r;
    r.ax = VIDEO_EGA_INFORMATION;
    r.bx = EGA_INFORMATION;
    state.pc.intr(INT_VIDEO, r);
    return r.bl() != EGA_INFORMATION;
}

}  // namespace

// The caller's registers stay as they were: the BIOS gets a copy.
void call_video_bios(ReaderState& state, platform::Regs regs) {
    // Results are lost with the copy, so functions that need an answer, such as read_video_mode,
    // call intr themselves.
    state.pc.intr(INT_VIDEO, regs);
}

void init_video(ReaderState& state) {
    detect_mouse(state);
    state.text_mode = MODE_TEXT_MONO;
    state.screen_segment = MONO_TEXT_SEGMENT;
    state.cga_snow_avoidance = false;
    state.start_video_mode = read_video_mode(state);
    if (state.start_video_mode != MODE_TEXT_MONO) {
        state.text_mode = MODE_TEXT_COLOUR;
        state.screen_segment = COLOUR_TEXT_SEGMENT;
        // A colour adapter that answers neither query is taken for a CGA, whose picture shows snow
        // when memory is written during display.
        if (!vga_bios_present(state) && !ega_bios_present(state)) {
            state.cga_snow_avoidance = true;
        }
    }
    set_text_mode(state);
    const uint16_t crtc = state.pc.read16(platform::bda::SEGMENT, platform::bda::CRTC_PORT);
    state.mode_control_port = static_cast<uint16_t>(crtc + MODE_CONTROL_FROM_CRTC);
    state.status_port = static_cast<uint16_t>(crtc + STATUS_FROM_CRTC);
    // The shape has to be read before hide_cursor; afterwards it would be CURSOR_OFF, and
    // restore_cursor_shape would bring back no cursor.
    platform::Regs r;
    r.ax = VIDEO_READ_CURSOR;
    r.bx = 0;  // BH: display page 0
    state.pc.intr(INT_VIDEO, r);
    state.start_cursor_shape = r.cx;
    hide_cursor(state);
}

bool begin_retrace_store(ReaderState& state) {
    // display_off clears retrace_wait: a blanked picture cannot show snow, so stores need not
    // wait.
    if (state.retrace_wait == 0 || !state.cga_snow_avoidance) return false;
    // Let a retrace in progress pass, then store at the start of the next one.
    while ((state.pc.in8(state.status_port) & STATUS_RETRACE) != 0) {
    }
    // An interrupt between seeing the retrace start and the store could last longer than the short
    // retrace itself.
    state.pc.disable_interrupts();
    while ((state.pc.in8(state.status_port) & STATUS_RETRACE) == 0) {
    }
    return true;
}

void end_retrace_store(ReaderState& state, bool waited) {
    // Interrupts are enabled only if begin_retrace_store disabled them; otherwise the caller's
    // setting stays.
    if (waited) state.pc.enable_interrupts();
}

uint16_t write_cell(ReaderState& state, uint16_t cell_offset, uint8_t character,
                    uint8_t attribute) {
    const bool waited = begin_retrace_store(state);
    // Character and attribute go out as one word, so one retrace covers both: 41h with attribute
    // 0Eh becomes 0E41h.
    state.pc.write16(state.screen_segment, cell_offset,
                     static_cast<uint16_t>(character | (attribute << 8)));
    end_retrace_store(state, waited);
    return static_cast<uint16_t>(cell_offset + CELL_BYTES);
}

uint16_t write_string(ReaderState& state, const char* text, uint16_t cell_offset,
                      uint8_t attribute) {
    for (const char* p = text; *p != '\0'; ++p) {
        cell_offset = write_cell(state, cell_offset, static_cast<uint8_t>(*p), attribute);
    }
    return cell_offset;
}

uint16_t write_message(ReaderState& state, const char* text, uint16_t cell_offset) {
    return write_string(state, text, cell_offset, MESSAGE_ATTRIBUTE);
}

void set_text_mode(ReaderState& state) {
    platform::Regs r;
    r.ax = static_cast<uint16_t>(VIDEO_SET_MODE | state.text_mode);
    state.pc.intr(INT_VIDEO, r);
    select_display_page(state);
}

void select_display_page(ReaderState& state) {
    platform::Regs r;
    r.ax = VIDEO_SELECT_PAGE_0;
    state.pc.intr(INT_VIDEO, r);
}

void reset_screen_after_program(ReaderState& state) {
    select_display_page(state);
    // An unchanged mode is not set again, since that would clear the screen. The cursor is hidden
    // last because a mode set makes it visible.
    if (read_video_mode(state) != state.text_mode) set_text_mode(state);
    hide_cursor(state);
}

void hide_cursor(ReaderState& state) {
    set_cursor_shape(state, CURSOR_OFF);
}

void set_cursor_shape(ReaderState& state, uint16_t shape) {
    platform::Regs r;
    r.ax = VIDEO_SET_CURSOR_SHAPE;
    r.cx = shape;
    call_video_bios(state, r);
}

void set_cursor_position(ReaderState& state, uint8_t row, uint8_t column) {
    platform::Regs r;
    r.ax = VIDEO_SET_CURSOR_POSITION;
    r.bx = 0;  // BH: display page 0
    r.set_dh(row);
    r.set_dl(column);
    call_video_bios(state, r);
}

void display_off(ReaderState& state) {
    state.retrace_wait = 0;
    if (state.cga_snow_avoidance) state.pc.out8(state.mode_control_port, MODE_CONTROL_VIDEO_OFF);
}

void display_on(ReaderState& state) {
    // Waiting is switched on before the picture returns, so that no store meets a visible screen
    // without it.
    state.retrace_wait = 1;
    if (state.cga_snow_avoidance) state.pc.out8(state.mode_control_port, MODE_CONTROL_VIDEO_ON);
}

void beep(ReaderState& state) {
    platform::Regs r;
    r.ax = VIDEO_TELETYPE_BEL;
    r.bx = 0;  // BH: display page 0
    call_video_bios(state, r);
}

bool key_waiting(ReaderState& state) {
    platform::Regs r;
    r.ax = KEYBOARD_STATUS;
    state.pc.intr(INT_KEYBOARD, r);
    // The BIOS clears the zero flag when a key is ready and leaves that key in the buffer for
    // read_key.
    return !r.zero;
}

uint16_t read_key(ReaderState& state) {
    platform::Regs r;
    r.ax = KEYBOARD_READ;
    state.pc.intr(INT_KEYBOARD, r);
    return r.ax;
}

KeyInput read_input(ReaderState& state) {
    state.pointer_buttons = 0;  // a mouse event from before this call does not count
    // Without a mouse the call can block in the BIOS; with one it has to poll both sources, keys
    // first.
    if (state.has_mouse == 0) return KeyInput{read_key(state), false};
    for (;;) {
        if (key_waiting(state)) return KeyInput{read_key(state), false};
        // One copy serves all the tests, as the field can change while the loop runs. Left and
        // right together make 3, which gives F2; 2 gives Esc, and 1 gives Enter with click set.
        const uint16_t buttons = state.pointer_buttons;
        if (buttons == 0) continue;
        if (buttons > POINTER_RIGHT) return KeyInput{KEY_CODE_F2, false};
        if (buttons == POINTER_RIGHT) return KeyInput{KEY_CODE_ESC, false};
        return KeyInput{KEY_CODE_ENTER, true};
    }
}

void wait_for_escape(ReaderState& state) {
    // KEY_CODE_ESC has 1Bh in its low byte, so the right mouse button ends the wait too; other
    // input is taken and dropped.
    while (read_input(state).character() != CHAR_ESC) {
    }
}

}  // namespace reader
