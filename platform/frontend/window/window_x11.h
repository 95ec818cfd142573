// What the front end's thread needs to know of the X connection under SDL, kept apart from
// the rest of the front end so that the X headers' macros reach no other file.
#pragma once

#include <SDL.h>

namespace platform::window {

// The file descriptor of the X connection that shows `window`, or -1 when SDL shows it
// through another video driver (or was built without X11).
int x11_connection_fd(SDL_Window* window);

}  // namespace platform::window
