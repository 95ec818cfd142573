// The keyboard of the window tests' X server. xdotool types a character that the keyboard
// lacks by binding it to a spare key for the moment and undoing that at once; a program that
// looks the key up after that (Xlib fetches a changed binding only when it next needs it) gets
// nothing. A character bound here for good is typed as any other.
#pragma once

#include <string>

namespace window_test {

// Binds the keysym named `keysym_name` ("eacute") to a key code that has no symbol on the X
// server `display` (":5"). False when the server or a spare key code cannot be had.
bool bind_spare_key(const std::string& display, const std::string& keysym_name);

}  // namespace window_test
