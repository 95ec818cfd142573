#include "reader/mouse.h"

#include "platform/dos/dos_functions.h"
#include "platform/machine/interrupts.h"
#include "platform/machine/regs.h"
#include "reader/carried_data.h"
#include "reader/navigation.h"
#include "reader/page_display.h"
#include "reader/screen.h"

namespace reader {

namespace {

using platform::INT_DOS;
using platform::INT_MOUSE;

constexpr uint16_t MOUSE_RESET = 0x0000;
constexpr uint16_t MOUSE_SHOW = 0x0001;
constexpr uint16_t MOUSE_HIDE = 0x0002;
constexpr uint16_t MOUSE_SET_POSITION = 0x0004;
constexpr uint16_t MOUSE_TEXT_POINTER = 0x000A;
constexpr uint16_t MOUSE_SET_HANDLER = 0x000C;

constexpr uint16_t HARDWARE_TEXT_CURSOR = 1;  // BX of AX=000Ah: CX, DX are the scan lines
constexpr uint16_t POINTER_FIRST_SCAN_LINE = 0;
constexpr uint16_t POINTER_LAST_SCAN_LINE = 15;

platform::Regs call_mouse(ReaderState& state, platform::Regs r) {
    state.pc.intr(INT_MOUSE, r);
    return r;
}

platform::Regs mouse_function(uint16_t function) {
    platform::Regs r;
    r.ax = function;
    return r;
}

}  // namespace

void detect_mouse(ReaderState& state) {
    platform::Regs r;
    r.ax = platform::dos_ax(platform::DOS_GET_VECTOR, INT_MOUSE);
    state.pc.intr(INT_DOS, r);
    if (r.es == 0 && r.bx == 0) {
        state.has_mouse = 0;
        return;
    }
    state.has_mouse = call_mouse(state, mouse_function(MOUSE_RESET)).al();
}

void init_mouse(ReaderState& state) {
    if (state.has_mouse == 0) return;
    call_mouse(state, mouse_function(MOUSE_RESET));
    platform::Regs handler = mouse_function(MOUSE_SET_HANDLER);
    handler.cx = MOUSE_EVENT_MASK;
    handler.callback = {on_mouse_event, &state};
    call_mouse(state, handler);
    set_mouse_position(state, POINTER_START_X, POINTER_START_Y);
    platform::Regs pointer = mouse_function(MOUSE_TEXT_POINTER);
    pointer.bx = HARDWARE_TEXT_CURSOR;
    pointer.cx = POINTER_FIRST_SCAN_LINE;
    pointer.dx = POINTER_LAST_SCAN_LINE;
    call_mouse(state, pointer);
    call_mouse(state, mouse_function(MOUSE_SHOW));
}

// The driver hides the pointer and forgets the reader's handler.
void reset_mouse(ReaderState& state) {
    if (state.has_mouse == 0) return;
    call_mouse(state, mouse_function(MOUSE_RESET));
    hide_cursor(state);
}

// The pointer is the hardware cursor: it shows again as a block.
void show_mouse(ReaderState& state) {
    if (state.has_mouse == 0) return;
    call_mouse(state, mouse_function(MOUSE_SHOW));
    set_cursor_shape(state, POINTER_CURSOR_SHAPE);
}

void hide_mouse(ReaderState& state) {
    if (state.has_mouse == 0) return;
    call_mouse(state, mouse_function(MOUSE_HIDE));
    hide_cursor(state);
}

void set_mouse_position(ReaderState& state, uint16_t x, uint16_t y) {
    if (state.has_mouse == 0) return;
    state.pointer_x = x;
    state.pointer_y = y;
    platform::Regs r = mouse_function(MOUSE_SET_POSITION);
    r.cx = x;
    r.dx = y;
    call_mouse(state, r);
}

// Called by the driver between any two steps of the reader: three stores, nothing else.
void on_mouse_event(void* context, uint16_t buttons, uint16_t x, uint16_t y) {
    ReaderState& state = *static_cast<ReaderState*>(context);
    state.pointer_buttons = buttons;
    state.pointer_x = x;
    state.pointer_y = y;
}

uint16_t pointer_cell_offset(const ReaderState& state) {
    const uint16_t row = state.pointer_y / PIXELS_PER_CELL;
    const uint16_t column = state.pointer_x / PIXELS_PER_CELL;
    return static_cast<uint16_t>((row * SCREEN_COLUMNS + column) * CELL_BYTES);
}

// Rows are tested by offsets, so a rectangle that runs past column 79 holds the cells of the
// next screen row that it covers, as the painting does.
uint16_t button_at_mouse(const ReaderState& state) {
    if (state.button_count == 0) return NO_BUTTON;
    const uint32_t c = pointer_cell_offset(state);
    for (uint16_t k = 1; k <= state.button_count; ++k) {
        const ButtonGeometry g = validate_button(read_button_record(state.pc, state.page_table, k));
        if (!g.valid) continue;
        uint32_t s = g.cell_offset & ~uint32_t{ATTRIBUTE_BYTE};
        for (uint16_t row = 0; row < g.height && s <= c; ++row, s += ROW_BYTES) {
            if (c < s + uint32_t{CELL_BYTES} * g.width) return k;
        }
    }
    return NO_BUTTON;
}

// A click on a button that is not current selects it; a second click presses it. Elsewhere the
// arrow zones act as PgUp and PgDn, whether or not the arrows are shown.
Continuation handle_click(ReaderState& state) {
    const uint16_t k = button_at_mouse(state);
    if (k != NO_BUTTON) {
        if (k == state.current_button) return press_button(state);
        return select_button(state, k);
    }
    const uint16_t c = pointer_cell_offset(state);
    if (c >= PAGE_UP_ZONE_FIRST && c < PAGE_UP_ZONE_END) return on_page_up_key(state);
    if (c >= PAGE_DOWN_ZONE_FIRST) return on_page_down_key(state);
    return Continuation::MainLoop;
}

}  // namespace reader
