// What a window manager does, for the window tests' X server, which has none: it maps the
// windows that ask to be shown, places them where they ask, takes a window to the whole screen
// and back when it asks (_NET_WM_STATE_FULLSCREEN), and asks a window to close
// (WM_DELETE_WINDOW) as a close button does.
#pragma once

#include <memory>
#include <string>
#include <thread>

namespace window_test {

class ErrorsNoted;

class WindowManager {
  public:
    WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;
    ~WindowManager();

    // Manages the screen of the X server `display` (":5") until stop; false when it cannot
    // (no server, or another client manages it).
    bool start(const std::string& display);
    void stop();

  private:
    void run();

    void* display_ = nullptr;  // the manager's own connection, used by its thread alone
    std::unique_ptr<ErrorsNoted> errors_;
    int stop_pipe_[2] = {-1, -1};
    std::thread thread_;
};

// Asks the window `window` (an X window id) of `display` to close; false when the server
// cannot be reached.
bool ask_to_close(const std::string& display, unsigned long window);

}  // namespace window_test
