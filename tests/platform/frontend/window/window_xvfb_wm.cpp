/*
 * Runs a minimal X window manager on a thread and connection of its own, so that windows under
 * test can be mapped, resized and made full screen. Starting it claims the root window's redirect
 * right, then a loop sleeps until the server or a stop pipe has something to read, and passes
 * events to a handler that remembers where each full-screen window was. Stopping writes to the
 * pipe and joins the thread before anything it uses is closed. A separate call, on a short-lived
 * connection, sends a window the polite request to close.
 */
#include "tests/platform/frontend/window/window_xvfb_wm.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <memory>

namespace window_test {

namespace {

// _NET_WM_STATE's actions, in a client message's first word.
constexpr long STATE_REMOVE = 0, STATE_ADD = 1, STATE_TOGGLE = 2;

// A window that the manager did not make may go at any time: a request about it then fails,
// and the test process must not end as Xlib's default handler would end it.
std::atomic<bool> redirect_refused{false};

// Runs on whichever thread is reading from a connection, hence the atomic flag. Only BadAccess is
// kept, for start() to read; returning lets Xlib carry on after any error.
int note_error(Display*, XErrorEvent* error) {
    if (error->error_code == BadAccess) redirect_refused = true;
    return 0;
}

struct Geometry {
    int x = 0, y = 0;
    unsigned width = 0, height = 0;
};

class Manager {
  public:
    explicit Manager(Display* display)
        : display_(display),
          root_(DefaultRootWindow(display)),
          wm_state_(XInternAtom(display, "_NET_WM_STATE", False)),
          fullscreen_(XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False)) {
        Atom supported[] = {wm_state_, fullscreen_};
        XChangeProperty(display_, root_, XInternAtom(display, "_NET_SUPPORTED", False), XA_ATOM, 32,
                        PropModeReplace, reinterpret_cast<unsigned char*>(supported), 2);
    }

    void handle(const XEvent& e) {
        switch (e.type) {
            // With redirection selected, the server turns a client's map into this request, and
            // the window stays unmapped until the manager maps it.
            case MapRequest:
                XMapWindow(display_, e.xmaprequest.window);
                break;
            case ConfigureRequest: {
                const XConfigureRequestEvent& r = e.xconfigurerequest;
                XWindowChanges changes{};
                changes.x = r.x;
                changes.y = r.y;
                changes.width = r.width;
                changes.height = r.height;
                changes.border_width = r.border_width;
                changes.sibling = r.above;
                changes.stack_mode = r.detail;
                // The mask names the fields the client set, and the server ignores the rest, so
                // copying them all above is harmless.
                XConfigureWindow(display_, r.window, static_cast<unsigned>(r.value_mask), &changes);
                break;
            }
            case ClientMessage:
                if (e.xclient.message_type == wm_state_) state_message(e.xclient);
                break;
            case DestroyNotify:
                // The server may reuse a window id; a stale entry would make the new window count
                // as already full screen.
                windowed_.erase(e.xdestroywindow.window);
                break;
            default:
                break;
        }
        XFlush(display_);
    }

  private:
    void state_message(const XClientMessageEvent& m) {
        // One message can change two properties, so full screen may be named in either word.
        if (static_cast<Atom>(m.data.l[1]) != fullscreen_ &&
            static_cast<Atom>(m.data.l[2]) != fullscreen_)
            return;
        const bool full = windowed_.count(m.window) != 0;
        const long action = m.data.l[0];
        // A toggle on a window not in the map gives want = true; the next finds it there and gives
        // false.
        const bool want = action == STATE_ADD || (action == STATE_TOGGLE && !full);
        // Without this check an unknown action, say 5, would leave want false and act as a remove.
        if (action != STATE_ADD && action != STATE_REMOVE && action != STATE_TOGGLE) return;
        // A repeated add must stop here, or the full-screen size would overwrite the saved one.
        if (want == full) return;
        if (want) {
            Window root = 0;
            Geometry g;
            unsigned border = 0, depth = 0;
            // Fails if the window has gone, and then nothing is recorded.
            if (!XGetGeometry(display_, m.window, &root, &g.x, &g.y, &g.width, &g.height, &border,
                              &depth))
                return;
            windowed_[m.window] = g;
            const int screen = DefaultScreen(display_);
            XMoveResizeWindow(display_, m.window, 0, 0,
                              static_cast<unsigned>(DisplayWidth(display_, screen)),
                              static_cast<unsigned>(DisplayHeight(display_, screen)));
            Atom state[] = {fullscreen_};
            XChangeProperty(display_, m.window, wm_state_, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<unsigned char*>(state), 1);
        } else {
            // Copied, not referenced, because the erase destroys the entry.
            const Geometry g = windowed_[m.window];
            windowed_.erase(m.window);
            XMoveResizeWindow(display_, m.window, g.x, g.y, g.width, g.height);
            // Zero elements leave the property present but empty.
            XChangeProperty(display_, m.window, wm_state_, XA_ATOM, 32, PropModeReplace, nullptr,
                            0);
        }
    }

    Display* display_;
    Window root_;
    Atom wm_state_, fullscreen_;
    std::map<Window, Geometry> windowed_;  // the full-screen windows, and where they were
};

}  // namespace

// Xlib's error handler is the process's: note_error while a connection of ours is open.
class ErrorsNoted {
  public:
    ErrorsNoted() : previous_(XSetErrorHandler(note_error)) {}
    ~ErrorsNoted() { XSetErrorHandler(previous_); }
    ErrorsNoted(const ErrorsNoted&) = delete;
    ErrorsNoted& operator=(const ErrorsNoted&) = delete;

  private:
    XErrorHandler previous_;
};

WindowManager::WindowManager() = default;
WindowManager::~WindowManager() {
    stop();
}

bool WindowManager::start(const std::string& display_name) {
    XInitThreads();
    Display* display = XOpenDisplay(display_name.c_str());
    if (!display) return false;
    // Must be in place before the redirect is requested, since a refusal would otherwise reach the
    // default handler.
    errors_ = std::make_unique<ErrorsNoted>();
    redirect_refused = false;
    XSelectInput(display, DefaultRootWindow(display),
                 SubstructureRedirectMask | SubstructureNotifyMask);
    // Only one client may hold the redirect. The round trip brings any refusal in before the flag
    // is read.
    XSync(display, False);
    if (redirect_refused || pipe(stop_pipe_) != 0) {
        XCloseDisplay(display);
        errors_.reset();
        return false;
    }
    display_ = display;
    thread_ = std::thread([this] { run(); });
    return true;
}

void WindowManager::stop() {
    // Makes a second stop, or one after a failed start, do nothing.
    if (!thread_.joinable()) return;
    const char stop = 1;
    [[maybe_unused]] const ssize_t written = write(stop_pipe_[1], &stop, 1);
    thread_.join();
    XCloseDisplay(static_cast<Display*>(display_));
    display_ = nullptr;
    close(stop_pipe_[0]);
    close(stop_pipe_[1]);
    stop_pipe_[0] = stop_pipe_[1] = -1;
    errors_.reset();
}

void WindowManager::run() {
    Display* display = static_cast<Display*>(display_);
    Manager manager(display);
    XFlush(display);
    for (;;) {
        // Events Xlib has already read no longer make the socket readable, so the queue must be
        // emptied before poll or they would wait there.
        while (XPending(display) > 0) {
            XEvent e;
            XNextEvent(display, &e);
            manager.handle(e);
        }
        pollfd sources[] = {{ConnectionNumber(display), POLLIN, 0}, {stop_pipe_[0], POLLIN, 0}};
        // A signal can interrupt the wait; sources is then not examined.
        if (poll(sources, 2, -1) < 0) continue;
        if (sources[1].revents & POLLIN) return;
    }
}

// True means that the connection opened and the message was sent, not that the window existed or
// has closed.
bool ask_to_close(const std::string& display_name, unsigned long window) {
    const ErrorsNoted errors;  // the window may be gone
    Display* display = XOpenDisplay(display_name.c_str());
    if (!display) return false;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the event goes to the client that created the window.
    XSendEvent(display, window, False, NoEventMask, &e);
    XSync(display, False);
    XCloseDisplay(display);
    return true;
}

}  // namespace window_test
