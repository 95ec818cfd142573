// What the student's keys do on a page: moving the highlight among the buttons, pressing the
// current button, page changes with a history entry, going back through the history, the
// summary page, the colour keys and the help key.
#pragma once

#include <cstdint>

#include "reader/reader_state.h"

namespace reader {

constexpr uint16_t HISTORY_ENTRY_BYTES = 4;  // HistoryEntry: page word, then button word
constexpr uint16_t MIN_HISTORY_CAPACITY = 4;
constexpr uint8_t COLOUR_SHIFT_FOREGROUND_STEP = 0x01;
constexpr uint8_t COLOUR_SHIFT_BACKGROUND_STEP = 0x10;

struct HistoryEntry {
    uint16_t page = 0;
    uint16_t button = 0;
};

HistoryEntry read_history_entry(const ReaderState& state, uint16_t index);
void push_history(ReaderState& state);

Continuation go_to_page(ReaderState& state, uint16_t page);
Continuation go_back(ReaderState& state);
Continuation select_button(ReaderState& state, uint16_t k);
Continuation select_previous_button(ReaderState& state);
Continuation select_next_button(ReaderState& state);
Continuation select_first_button(ReaderState& state);
Continuation select_last_button(ReaderState& state);
Continuation on_page_up_key(ReaderState& state);
Continuation on_page_down_key(ReaderState& state);
Continuation beep_and_flush(ReaderState& state);
Continuation press_button(ReaderState& state);
Continuation on_help_key(ReaderState& state);
Continuation on_summary_key(ReaderState& state);
Continuation on_colour_reset_key(ReaderState& state);
Continuation on_foreground_shift_key(ReaderState& state);
Continuation on_background_shift_key(ReaderState& state);
Continuation on_intensity_key(ReaderState& state);

}  // namespace reader
