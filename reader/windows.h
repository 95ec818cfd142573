// The reader's pop-up windows: the F1 help window and the note windows of the carried data.
#pragma once

#include <cstdint>

#include "reader/reader_state.h"

namespace reader {

void draw_help_window(ReaderState& state);
void show_note_window(ReaderState& state, uint16_t record);

}  // namespace reader
