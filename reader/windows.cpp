// The windows are not drawn yet.
#include "reader/windows.h"

namespace reader {

void draw_help_window(ReaderState&) {}

void show_note_window(ReaderState&, uint16_t) {}

}  // namespace reader
