// No mouse driver is used yet: has_mouse stays 0, so the driver operations do nothing and
// read_input never reports a click.
#include "reader/mouse.h"

namespace reader {

void detect_mouse(ReaderState& state) {
    state.has_mouse = 0;
}

void init_mouse(ReaderState&) {}

void reset_mouse(ReaderState&) {}

void show_mouse(ReaderState&) {}

void hide_mouse(ReaderState&) {}

void set_mouse_position(ReaderState&, uint16_t, uint16_t) {}

Continuation handle_click(ReaderState&) {
    return Continuation::MainLoop;
}

}  // namespace reader
