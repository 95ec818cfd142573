// Starting the program of a ProgramRecord by DOS load-and-execute, and coming back to the page.
#pragma once

#include <cstdint>

#include "reader/reader_state.h"

namespace reader {

void run_program(ReaderState& state, uint16_t record);

}  // namespace reader
