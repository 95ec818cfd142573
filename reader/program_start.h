// Starting the program of a ProgramRecord by DOS load-and-execute, and coming back to the page.
#pragma once

#include <cstdint>

#include "reader/reader_state.h"

namespace reader {

void run_program(ReaderState& state, uint16_t record);
void prepare_screen_for_program(ReaderState& state);
// The visible cursor found at start.
void restore_cursor_shape(ReaderState& state);

}  // namespace reader
