/*
 * Turns the student's keys and button presses into changes of ReaderState, and answers with a
 * Continuation that tells the caller whether to carry on, repaint the page or load another. Page
 * changes go through go_to_page, which saves the page being left, while go_back takes the newest
 * saved entry off again. Pressing a button relies on current_action and current_target, which
 * painting the highlight sets, so the current button must have been highlighted before
 * press_button runs.
 */
#include "reader/navigation.h"

#include "reader/carried_data.h"
#include "reader/colours.h"
#include "reader/mouse.h"
#include "reader/page_display.h"
#include "reader/program_start.h"
#include "reader/screen.h"
#include "reader/startup.h"
#include "reader/windows.h"

namespace reader {

namespace {

constexpr uint16_t HISTORY_BUTTON_FIELD = 2;

// Entry 3 has its page word at offset 12 and its button word at 14. The result is 16 bits wide, so
// index 16383 is the last before the offset wraps to 0.
uint16_t history_offset(uint16_t index) {
    return static_cast<uint16_t>(index * HISTORY_ENTRY_BYTES);
}

// The index is not checked here: push_history keeps it below history_capacity.
void write_history_entry(ReaderState& state, uint16_t index, HistoryEntry entry) {
    const uint16_t at = history_offset(index);
    state.pc.write16(state.history_segment, at, entry.page);
    state.pc.write16(state.history_segment, static_cast<uint16_t>(at + HISTORY_BUTTON_FIELD),
                     entry.button);
}

}  // namespace

HistoryEntry read_history_entry(const ReaderState& state, uint16_t index) {
    const uint16_t at = history_offset(index);
    return HistoryEntry{
        state.pc.read16(state.history_segment, at),
        state.pc.read16(state.history_segment, static_cast<uint16_t>(at + HISTORY_BUTTON_FIELD))};
}

// Saves the page and button as they are now, so it must run before either changes. Below the
// minimum capacity nothing is stored and the count stays as it was. With capacity 4 and entries A
// B C D, pushing E leaves B C D E and a count of 4.
void push_history(ReaderState& state) {
    if (state.history_capacity < MIN_HISTORY_CAPACITY) return;
    const HistoryEntry entry{state.current_page, state.current_button};
    if (state.history_count < state.history_capacity) {
        write_history_entry(state, state.history_count, entry);
        ++state.history_count;
        return;
    }
    // Full: the oldest entry is dropped.
    for (uint16_t i = 1; i < state.history_capacity; ++i) {
        // Going upwards, each entry is read before the next step overwrites it.
        write_history_entry(state, static_cast<uint16_t>(i - 1), read_history_entry(state, i));
    }
    write_history_entry(state, static_cast<uint16_t>(state.history_capacity - 1), entry);
}

// Page 0 or one past the last changes nothing and leaves no history entry; callers that add or
// subtract 1 rely on this test.
Continuation go_to_page(ReaderState& state, uint16_t page) {
    if (page == 0 || page > state.page_count) return Continuation::MainLoop;
    push_history(state);
    state.current_page = page;
    state.current_button = 1;
    return Continuation::LoadAndShowPage;
}

Continuation go_back(ReaderState& state) {
    if (state.history_count == 0) return beep_and_flush(state);
    // The count is one past the newest entry, so it drops first: with 3 entries, entry 2 is read.
    // The page being left is not saved, so there is no way forward again.
    --state.history_count;
    const HistoryEntry entry = read_history_entry(state, state.history_count);
    state.current_page = entry.page;
    state.current_button = entry.button;
    return Continuation::LoadAndShowPage;
}

Continuation select_button(ReaderState& state, uint16_t k) {
    if (state.button_count == 0 || k == state.current_button) return Continuation::MainLoop;
    // The old button must be repainted while current_button still names it; the highlight then
    // sets the action and target of the new one.
    unhighlight_current_button(state);
    state.current_button = k;
    highlight_current_button(state);
    return Continuation::MainLoop;
}

Continuation select_previous_button(ReaderState& state) {
    // From button 1 this gives 0, which wraps to the last button. From 0 it gives 65535, which
    // select_button ignores if the page has no buttons.
    const uint16_t k = static_cast<uint16_t>(state.current_button - 1);
    return select_button(state, k == 0 ? state.button_count : k);
}

Continuation select_next_button(ReaderState& state) {
    const uint16_t k = static_cast<uint16_t>(state.current_button + 1);
    return select_button(state, k > state.button_count ? 1 : k);
}

Continuation select_first_button(ReaderState& state) {
    return select_button(state, 1);
}

Continuation select_last_button(ReaderState& state) {
    return select_button(state, state.button_count);
}

Continuation on_page_up_key(ReaderState& state) {
    // The flag alone decides whether the key is refused; if it is set on page 1, go_to_page gets 0
    // and does nothing, without the bell.
    if ((state.scroll_flags & SCROLL_FLAG_PAGE_UP) == 0) return beep_and_flush(state);
    return go_to_page(state, static_cast<uint16_t>(state.current_page - 1));
}

Continuation on_page_down_key(ReaderState& state) {
    if ((state.scroll_flags & SCROLL_FLAG_PAGE_DOWN) == 0) return beep_and_flush(state);
    return go_to_page(state, static_cast<uint16_t>(state.current_page + 1));
}

// A refused key: the bell, and every key typed ahead is thrown away with it.
Continuation beep_and_flush(ReaderState& state) {
    beep(state);
    while (key_waiting(state))
        read_key(state);
    return Continuation::MainLoop;
}

Continuation press_button(ReaderState& state) {
    if (state.current_button == 0) return Continuation::MainLoop;
    // An invalid button left the action at 0 when it was painted, so it ends in the default case.
    switch (state.current_action) {
        case ACTION_GOTO_PAGE:
            return go_to_page(state, state.current_target);
        case ACTION_SHOW_NOTE:
            hide_mouse(state);
            show_note_window(state, state.current_target);
            wait_for_escape(state);
            show_mouse(state);
            return Continuation::ShowPageAndLoop;
        case ACTION_RUN_PROGRAM: {
            // Copied before the reset, so that the pointer returns to its old place whatever the
            // program start leaves in the state.
            const uint16_t x = state.pointer_x;
            const uint16_t y = state.pointer_y;
            reset_mouse(state);
            run_program(state, state.current_target);
            set_mouse_position(state, x, y);
            return Continuation::ShowPageAndLoop;
        }
        case ACTION_QUIT:
            quit_reader(state);
        default:
            return Continuation::MainLoop;
    }
}

Continuation on_help_key(ReaderState& state) {
    hide_mouse(state);
    draw_help_window(state);
    wait_for_escape(state);
    show_mouse(state);
    return Continuation::ShowPageAndLoop;
}

Continuation on_summary_key(ReaderState& state) {
    // Counts as an ordinary page change, so Esc leads back from the summary.
    return go_to_page(state, state.summary_page);
}

Continuation on_colour_reset_key(ReaderState& state) {
    state.intensity_toggle = 0;
    state.colour_shift = 0;
    return Continuation::ShowPageAndLoop;
}

Continuation on_foreground_shift_key(ReaderState& state) {
    // The mask drops the carry out of bit 2, so the background shift is untouched: 17h + 01h =
    // 18h, masked to 10h. Eight presses come back to the start.
    state.colour_shift = static_cast<uint8_t>((state.colour_shift + COLOUR_SHIFT_FOREGROUND_STEP) &
                                              COLOUR_FIELDS_MASK);
    return Continuation::ShowPageAndLoop;
}

Continuation on_background_shift_key(ReaderState& state) {
    // Likewise 70h + 10h = 80h, masked to 00h.
    state.colour_shift = static_cast<uint8_t>((state.colour_shift + COLOUR_SHIFT_BACKGROUND_STEP) &
                                              COLOUR_FIELDS_MASK);
    return Continuation::ShowPageAndLoop;
}

Continuation on_intensity_key(ReaderState& state) {
    state.intensity_toggle = static_cast<uint8_t>(state.intensity_toggle ^ INTENSITY_BIT);
    return Continuation::ShowPageAndLoop;
}

}  // namespace reader
