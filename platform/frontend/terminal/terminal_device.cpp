#include "platform/frontend/terminal/terminal_device.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform::terminal {

namespace {

// Alternate screen (saving the cursor), autowrap off (a cell in the last column never
// scrolls), cursor hidden, colours reset, screen cleared.
constexpr char ENTER_SEQUENCE[] = "\x1b[?1049h\x1b[?7l\x1b[?25l\x1b[0m\x1b[2J";
// Button-event mouse tracking (presses, releases, drags) in the SGR form.
constexpr char MOUSE_ON_SEQUENCE[] = "\x1b[?1002h\x1b[?1006h";
// Mouse reporting off, colours reset, the terminal's own cursor style, autowrap on, cursor
// shown, main screen (and the cursor where it was).
constexpr char LEAVE_SEQUENCE[] =
    "\x1b[?1006l\x1b[?1002l\x1b[?1000l\x1b[0m\x1b[0 q\x1b[?7h\x1b[?25h\x1b[?1049l";
constexpr char CLEAR_SEQUENCE[] = "\x1b[H\x1b[2J";

// What a fatal signal handler needs to give the terminal back. A signal handler can reach
// only process-wide state; one terminal front end runs in a process.
struct RestoreRecord {
    std::atomic<int> fd{-1};
    termios cooked{};
    std::atomic<bool> raw{false};
};
RestoreRecord restore_record;

void write_raw(int fd, const char* bytes, size_t length) {
    while (length > 0) {
        const ssize_t n = ::write(fd, bytes, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        bytes += n;
        length -= static_cast<size_t>(n);
    }
}

void restore_at_exit() {
    give_back_terminal_from_signal();
}

}  // namespace

void give_back_terminal_from_signal() {
    const int saved_errno = errno;
    if (restore_record.raw.exchange(false)) {
        const int fd = restore_record.fd.load();
        write_raw(fd, LEAVE_SEQUENCE, sizeof LEAVE_SEQUENCE - 1);
        tcsetattr(fd, TCSANOW, &restore_record.cooked);
    }
    errno = saved_errno;
}

bool TerminalDevice::open(std::string* error) {
    fd_ = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0 || tcgetattr(fd_, &cooked_) != 0) {
        close();
        *error = "no terminal to show the screen on (use --display=headless)";
        return false;
    }
    const char* term = std::getenv("TERM");
    clear_on_leave_ = term && std::strncmp(term, "linux", 5) == 0;
    restore_record.cooked = cooked_;
    restore_record.fd.store(fd_);
    static const bool registered = [] {
        std::atexit(restore_at_exit);
        std::at_quick_exit(restore_at_exit);
        return true;
    }();
    (void)registered;
    return true;
}

void TerminalDevice::close() {
    if (fd_ < 0) return;
    give_back();
    restore_record.fd.store(-1);
    ::close(fd_);
    fd_ = -1;
}

void TerminalDevice::take(bool mouse_reporting) {
    if (fd_ < 0 || taken()) return;
    termios raw = cooked_;
    cfmakeraw(&raw);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(fd_, TCSANOW, &raw);
    std::string enter = ENTER_SEQUENCE;
    if (mouse_reporting) enter += MOUSE_ON_SEQUENCE;
    restore_record.raw.store(true);
    write_all(enter);
}

void TerminalDevice::take_again(bool mouse_reporting) {
    if (fd_ < 0) return;
    restore_record.raw.store(false);
    take(mouse_reporting);
}

void TerminalDevice::give_back() {
    if (fd_ < 0 || !restore_record.raw.exchange(false)) return;
    write_raw(fd_, LEAVE_SEQUENCE, sizeof LEAVE_SEQUENCE - 1);
    if (clear_on_leave_) write_raw(fd_, CLEAR_SEQUENCE, sizeof CLEAR_SEQUENCE - 1);
    tcsetattr(fd_, TCSADRAIN, &cooked_);
}

bool TerminalDevice::taken() const {
    return fd_ >= 0 && restore_record.raw.load();
}

bool TerminalDevice::write_all(std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

TerminalSize TerminalDevice::size() const {
    winsize ws{};
    if (fd_ < 0 || ioctl(fd_, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) return {};
    return {ws.ws_col, ws.ws_row};
}

bool TerminalDevice::job_control() const {
    const pid_t parent = getppid();
    return getpgid(parent) != getpgrp() && getsid(parent) == getsid(0);
}

bool TerminalDevice::foreground() const {
    return fd_ >= 0 && tcgetpgrp(fd_) == getpgrp();
}

void TerminalDevice::become_foreground() {
    if (fd_ < 0 || foreground()) return;
    // From a background group the terminal would stop the process with SIGTTOU.
    sigset_t ttou, old;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    pthread_sigmask(SIG_BLOCK, &ttou, &old);
    tcsetpgrp(fd_, getpgrp());
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

}  // namespace platform::terminal
