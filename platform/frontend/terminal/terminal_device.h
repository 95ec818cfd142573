// The terminal that the front end shows the PC on: the process's controlling terminal
// (/dev/tty), raw and on its alternate screen while the front end holds it, given back with
// the modes and the main screen it had.
#pragma once

#include <termios.h>

#include <string>
#include <string_view>

#include "platform/frontend/terminal/terminal_codes.h"
#include "platform/frontend/terminal/terminal_renderer.h"

namespace platform::terminal {

class TerminalDevice {
  public:
    TerminalDevice() = default;
    TerminalDevice(const TerminalDevice&) = delete;
    TerminalDevice& operator=(const TerminalDevice&) = delete;
    ~TerminalDevice() { close(); }

    // Opens the controlling terminal, notes its modes and reads its capabilities (TERM,
    // terminfo); false with a one-line reason, also for a terminal that cannot place the
    // cursor.
    bool open(std::string* error);
    void close();
    // What the terminal is sent, from its capabilities.
    const TerminalCodes& codes() const { return codes_; }

    // Raw mode, the alternate screen, autowrap and cursor off, mouse reporting (button events,
    // SGR form) when asked for and the terminal speaks it, the device attributes asked for
    // where they may tell of sixels. A fatal signal from now on gives the terminal back.
    void take(bool mouse_reporting);
    // The modes and the main screen it had, mouse reporting off, colours and cursor reset;
    // nothing when not taken.
    void give_back();
    bool taken() const;
    // Raw mode and the alternate screen once more, after whoever had the terminal meanwhile
    // (the shell while the process was stopped) may have changed them.
    void take_again(bool mouse_reporting);

    // Writes every byte; false when the terminal is gone (hung up).
    bool write_all(std::string_view bytes);

    // Its size in cells (and pixels, where it tells them); 80 x 25 when it does not tell.
    TerminalSize size() const;
    int fd() const { return fd_; }

    // This process can be stopped and continued as a job of a job-control shell: its parent,
    // in the same session, is in another process group (so the group is not orphaned).
    bool job_control() const;
    // This process's group is the terminal's foreground group.
    bool foreground() const;
    // Makes this process's group the foreground group again, after a host program that
    // took the terminal left another group in the foreground.
    void become_foreground();

  private:
    int fd_ = -1;
    termios cooked_{};
    TerminalCodes codes_;
    bool asked_attributes_ = false;
};

// The bytes that take a terminal with these codes, and that give it back.
std::string enter_sequence(const TerminalCodes& codes, bool mouse_reporting, bool ask_attributes);
std::string leave_sequence(const TerminalCodes& codes);

// Gives the terminal back if a TerminalDevice holds it raw; async-signal-safe, for the fatal
// signal handlers and exit().
void give_back_terminal_from_signal();

}  // namespace platform::terminal
