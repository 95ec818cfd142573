/*
 * Changes the X server's keyboard map over a connection of its own, opened and closed within the
 * call; the new binding belongs to the server and so reaches its other clients.
 */
#include "tests/platform/frontend/window/window_xvfb_keys.h"

#include <X11/Xlib.h>

namespace window_test {

bool bind_spare_key(const std::string& display_name, const std::string& keysym_name) {
    Display* display = XOpenDisplay(display_name.c_str());
    if (!display) return false;
    const KeySym wanted = XStringToKeysym(keysym_name.c_str());
    int first = 0, last = 0, per_code = 0;
    XDisplayKeycodes(display, &first, &last);
    KeySym* map =
        XGetKeyboardMapping(display, static_cast<KeyCode>(first), last - first + 1, &per_code);
    int spare = 0;
    // Searches from the highest code down for one whose per_code symbols are all empty. An unknown
    // keysym name skips the search.
    for (int code = last; map && wanted != NoSymbol && code >= first && spare == 0; --code) {
        bool empty = true;
        for (int i = 0; i < per_code; ++i)
            empty = empty && map[(code - first) * per_code + i] == NoSymbol;
        if (empty) spare = code;
    }
    if (map) XFree(map);
    if (spare != 0) {
        KeySym symbols[] = {wanted};
        XChangeKeyboardMapping(display, spare, 1, symbols, 1);
        XSync(display, False);
    }
    XCloseDisplay(display);
    return spare != 0;
}

}  // namespace window_test
