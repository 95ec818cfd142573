// The mouse driver as the reader uses it: detection, the driver operations around windows and
// program starts, and the left click on the page.
#pragma once

#include <cstdint>

#include "reader/reader_state.h"

namespace reader {

void detect_mouse(ReaderState& state);
void init_mouse(ReaderState& state);
void reset_mouse(ReaderState& state);
void show_mouse(ReaderState& state);
void hide_mouse(ReaderState& state);
void set_mouse_position(ReaderState& state, uint16_t x, uint16_t y);
Continuation handle_click(ReaderState& state);

}  // namespace reader
