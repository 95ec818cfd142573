// Preloaded into a window run by the Xvfb tests: an X server that serves a program's second
// connection late. A connection that sends a wake-up (a client message to a window, with no
// event mask) keeps its requests until it is closed, so the server sees them after all that
// the program's other connection sends meanwhile, such as the request that destroys the window.
#include <X11/Xlib.h>
#include <dlfcn.h>

namespace {

Display* held = nullptr;

// libX11 comes in with the window front end's module, opened apart from the program's global
// scope, where RTLD_NEXT does not look.
template <typename F>
F next_definition(const char* name) {
    void* definition = dlsym(RTLD_NEXT, name);
    if (!definition) {
        void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
        definition = x11 ? dlsym(x11, name) : nullptr;
    }
    return reinterpret_cast<F>(definition);
}

}  // namespace

extern "C" {

Status XSendEvent(Display* display, Window window, Bool propagate, long mask, XEvent* event) {
    using Send = Status (*)(Display*, Window, Bool, long, XEvent*);
    static const Send send = next_definition<Send>("XSendEvent");
    if (event->type == ClientMessage && mask == NoEventMask) held = display;
    return send(display, window, propagate, mask, event);
}

int XFlush(Display* display) {
    using Flush = int (*)(Display*);
    static const Flush flush = next_definition<Flush>("XFlush");
    if (display == held) return 1;
    return flush(display);
}

}  // extern "C"
