/*
 * Paints a page into screen memory: the text with its attributes first, then the buttons, then the
 * scroll arrows. Text goes out in runs of cells with the display off, while button colours are
 * written one attribute byte at a time between the retrace calls. Painting a button also records
 * its action and target in the state. After show_page these are not necessarily those of the
 * current button, so highlight_current_button has to follow before a press can act on it.
 */
#include "reader/page_display.h"

#include <array>

#include "reader/screen.h"
#include "reader/text_line.h"

namespace reader {

namespace {

// Paints the current button with T in row 0 and B below, and makes its action and target the
// current ones; a missing or invalid button paints nothing and leaves no action.
void paint_current_button(ReaderState& state, uint8_t title_colours, uint8_t body_colours) {
    // Cleared first, so that each early return below leaves no action behind.
    state.current_action = 0;
    state.current_target = 0;
    if (state.current_button == 0) return;
    const ButtonRecord button =
        read_button_record(state.pc, state.page_table, state.current_button);
    const ButtonGeometry g = validate_button(button);
    if (!g.valid) return;
    state.current_action = button.action;
    state.current_target = button.target;

    // A cell is a character byte and then its attribute, so attributes lie at odd offsets: 9Ah
    // becomes 9Bh.
    const uint32_t first = g.cell_offset | ATTRIBUTE_BYTE;
    for (uint32_t row = 0; row < g.height; ++row) {
        for (uint32_t column = 0; column < g.width; ++column) {
            // Rows run on past column 79 as the offsets do; nothing past the last cell.
            const uint32_t at = first + row * ROW_BYTES + column * CELL_BYTES;
            // Leaving altogether loses nothing: cells of later rows that still fit on the screen
            // lie within the stretch this row has already painted.
            if (at > LAST_ATTRIBUTE_OFFSET) return;
            write_attribute(state, static_cast<uint16_t>(at),
                            at < ROW_BYTES ? title_colours : body_colours);
        }
    }
}

}  // namespace

// For example, 1Eh with shift 01h gives 17h: the intensity bit is dropped and the foreground goes
// from 6 to 7.
uint8_t shift_colours(const ReaderState& state, uint8_t attribute) {
    return shift_colours(attribute, state.colour_shift);
}

uint8_t apply_colours(const ReaderState& state, uint8_t attribute) {
    return apply_colours(attribute, state.colour_shift, state.intensity_toggle);
}

// On a colour screen 17h becomes 71h, or 79h with the intensity toggle on.
uint8_t highlight_colours(const ReaderState& state, uint8_t attribute) {
    return highlight_colours(attribute, state.colour_shift, state.intensity_toggle,
                             state.text_mode);
}

// The geometry is filled in even for an invalid button, so callers must test `valid`. Width has no
// upper limit here; painting and the mouse test both let a wide row run on into the next.
ButtonGeometry validate_button(const ButtonRecord& button) {
    ButtonGeometry g;
    g.cell_offset = button.cell_offset;
    g.height = button.height;
    g.width = button.width;
    g.valid = button.cell_offset <= LAST_ATTRIBUTE_OFFSET && button.width != 0 &&
              button.height >= 1 && button.height <= MAX_BUTTON_HEIGHT;
    return g;
}

void show_page(ReaderState& state) {
    // The text writes the attributes of its cells as well, so it must come before the buttons and
    // arrows or it would wipe out their colours.
    draw_page_text(state);
    paint_all_buttons(state);
    draw_scroll_arrows(state);
}

void draw_page_text(ReaderState& state) {
    display_off(state);
    FarPtr source = state.page_text;
    uint16_t cell = 0;
    // Each call returns where the next line begins, so the rows have to be drawn in order from the
    // top.
    source = draw_text_line(state, source, cell, SCREEN_COLUMNS,
                            apply_colours(state, state.title_attribute));
    const uint8_t body = apply_colours(state, state.body_attribute);
    for (uint16_t row = 1; row < SCREEN_ROWS; ++row) {
        cell = static_cast<uint16_t>(cell + ROW_BYTES);
        source = draw_text_line(state, source, cell, SCREEN_COLUMNS, body);
    }
    display_on(state);
}

FarPtr draw_text_line(ReaderState& state, FarPtr source, uint16_t cell_offset, uint16_t cells,
                      uint8_t attribute) {
    const uint32_t start = source.linear();
    const uint32_t end = page_text_end(state);
    uint32_t at = start;
    CarriedBytes text(state.pc);
    // Past the page text there is no more line: it reads as an LF.
    auto next_byte = [&]() -> uint8_t { return at < end ? text.at(at++) : LF; };
    // The line's cells go to the screen in one run: the text, in conventional memory, is not
    // where they go.
    std::array<uint8_t, SCREEN_COLUMNS * CELL_BYTES> line_cells;
    uint32_t filled = 0;
    auto put_cell = [&](uint8_t character) {
        // Reached only when a line has more than 80 cells: the full buffer is written out and the
        // offset moves on by its 160 bytes.
        if (filled == line_cells.size()) {
            state.pc.copy_in(FarPtr{cell_offset, state.screen_segment}, line_cells.data(), filled);
            cell_offset = static_cast<uint16_t>(cell_offset + filled);
            filled = 0;
        }
        line_cells[filled++] = character;
        line_cells[filled++] = attribute;
    };
    lay_out_text_line(next_byte, cells, put_cell);
    state.pc.copy_in(FarPtr{cell_offset, state.screen_segment}, line_cells.data(), filled);
    // Advances by the bytes taken from the text, not by the cells drawn. At the end of the page
    // text `at` stands still, so the pointer never passes it.
    return advance_far_pointer(source, at - start);
}

void paint_all_buttons(ReaderState& state) {
    const uint16_t current = state.current_button;
    // Counting down leaves the lowest number on top where buttons overlap, which is also the one
    // button_at_mouse finds. Painting works on current_button, hence the loan and the restore; the
    // action and target left behind are those of button 1.
    for (uint16_t k = state.button_count; k >= 1; --k) {
        state.current_button = k;
        unhighlight_current_button(state);
    }
    state.current_button = current;
}

void highlight_current_button(ReaderState& state) {
    paint_current_button(state, highlight_colours(state, state.title_attribute),
                         highlight_colours(state, state.body_attribute));
}

// A button in normal colours: the colours around it with the intensity bit flipped.
void unhighlight_current_button(ReaderState& state) {
    // Flipping comes after the toggle, so a button stands out either way: text at 17h has buttons
    // at 1Fh, and text at 1Fh has them at 17h.
    paint_current_button(
        state, static_cast<uint8_t>(apply_colours(state, state.title_attribute) ^ INTENSITY_BIT),
        static_cast<uint8_t>(apply_colours(state, state.body_attribute) ^ INTENSITY_BIT));
}

// The offset is that of the attribute byte itself, not of the cell's character.
void write_attribute(ReaderState& state, uint16_t cell_offset, uint8_t attribute) {
    const bool waited = begin_retrace_store(state);
    state.pc.write8(state.screen_segment, cell_offset, attribute);
    end_retrace_store(state, waited);
}

void draw_scroll_arrows(ReaderState& state) {
    if ((state.scroll_flags & SCROLL_FLAG_PAGE_UP) != 0) {
        draw_scroll_arrow(state, PAGE_UP_ARROW_OFFSET, state.title_attribute, SCROLL_ARROW_UP);
    }
    if ((state.scroll_flags & SCROLL_FLAG_PAGE_DOWN) != 0) {
        draw_scroll_arrow(state, PAGE_DOWN_ARROW_OFFSET, state.body_attribute, SCROLL_ARROW_DOWN);
    }
}

void draw_scroll_arrow(ReaderState& state, uint16_t cell_offset, uint8_t attribute, uint8_t arrow) {
    const uint8_t colours = highlight_colours(state, attribute);
    // write_cell returns the offset for the next cell, which places bar, arrow and bar side by
    // side.
    cell_offset = write_cell(state, cell_offset, SCROLL_ARROW_BAR, colours);
    cell_offset = write_cell(state, cell_offset, arrow, colours);
    write_cell(state, cell_offset, SCROLL_ARROW_BAR, colours);
}

}  // namespace reader
