/*
 * Finds the descriptor through SDL's window information, which yields an X11 display only when
 * that driver shows the window.
 */
#include "platform/frontend/window/window_x11.h"

#include <SDL_syswm.h>

namespace platform::window {

int x11_connection_fd(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo reads this version first and fails without it.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return -1;
    return ConnectionNumber(info.info.x11.display);
#else
    (void)window;
    return -1;
#endif
}

}  // namespace platform::window
