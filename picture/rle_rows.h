// Putting one row (or one plane row) of the picture into unbanked video memory, raw or
// run-length coded, and moving the source on to the next line.
#pragma once

#include "picture/picture_state.h"
#include "platform/machine/pc.h"

namespace picture {

// The next picture byte at state.row.source, which moves on; past the end of the picture data
// a damaged or short file reads as zeros.
uint8_t read_source_byte(platform::Pc& pc, PictureState& state);

// Writes one row at `destination` (offsets 0 to copy_count - 1); the source ends just past it.
void write_row(platform::Pc& pc, PictureState& state, platform::FarPtr destination);

// Decodes one run-length row; every byte read raises line_advance.
void decode_rle_row(platform::Pc& pc, PictureState& state, platform::FarPtr destination);

// After a line: the source pointer moves line_advance bytes on, normalised.
void advance_source(RowState& row);

}  // namespace picture
