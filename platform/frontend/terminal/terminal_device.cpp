#include "platform/frontend/terminal/terminal_device.h"

#include "platform/frontend/terminal/terminal_capabilities.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform::terminal {

namespace {

// Button-event mouse tracking (presses, releases, drags) in the SGR form.
constexpr char MOUSE_ON_SEQUENCE[] = "\x1b[?1002h\x1b[?1006h";
constexpr char MOUSE_OFF_SEQUENCE[] = "\x1b[?1006l\x1b[?1002l\x1b[?1000l";
constexpr char TERMINAL_CURSOR_STYLE[] = "\x1b[0 q";  // DECSCUSR 0: the terminal's own
constexpr char ASK_DEVICE_ATTRIBUTES[] = "\x1b[c";    // DA1
constexpr char KITTY_DELETE_IMAGES[] = "\x1b_Ga=d\x1b\\";
constexpr size_t LEAVE_SEQUENCE_MAX = 256;

// What a fatal signal handler needs to give the terminal back. A signal handler can reach
// only process-wide state; one terminal front end runs in a process.
struct RestoreRecord {
    std::atomic<int> fd{-1};
    termios cooked{};
    std::atomic<bool> raw{false};
    char leave[LEAVE_SEQUENCE_MAX] = {};
    size_t leave_length = 0;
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

std::string enter_sequence(const TerminalCodes& codes, bool mouse_reporting, bool ask_attributes) {
    // Alternate screen (saving the cursor), autowrap off (a cell in the last column never
    // scrolls), cursor hidden, colours reset, screen cleared.
    std::string s = codes.enter_alternate + codes.autowrap_off + codes.hide_cursor +
                    (codes.clear_screen.empty() ? codes.clear_and_home : codes.clear_screen);
    if (mouse_reporting && codes.xterm_extensions) s += MOUSE_ON_SEQUENCE;
    if (ask_attributes) s += ASK_DEVICE_ATTRIBUTES;
    return s;
}

std::string leave_sequence(const TerminalCodes& codes) {
    // Mouse reporting off, pictures gone, colours reset, the terminal's own cursor style,
    // autowrap on, cursor shown, main screen (and the cursor where it was).
    std::string s;
    if (codes.xterm_extensions) s += MOUSE_OFF_SEQUENCE;
    if (codes.picture == PictureMode::Kitty) s += KITTY_DELETE_IMAGES;
    s += codes.sgr_combined ? "\x1b[0m" : codes.attributes_off;
    if (codes.xterm_extensions) s += TERMINAL_CURSOR_STYLE;
    s += codes.autowrap_on + codes.show_cursor + codes.leave_alternate;
    if (codes.leave_alternate.empty()) s += codes.clear_and_home;
    return s;
}

void give_back_terminal_from_signal() {
    const int saved_errno = errno;
    if (restore_record.raw.exchange(false)) {
        const int fd = restore_record.fd.load();
        write_raw(fd, restore_record.leave, restore_record.leave_length);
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
    if (!read_terminal_codes(TerminalEnvironment::of_process(), &codes_, error)) {
        close();
        return false;
    }
    const std::string leave = leave_sequence(codes_);
    restore_record.leave_length = std::min(leave.size(), LEAVE_SEQUENCE_MAX);
    std::memcpy(restore_record.leave, leave.data(), restore_record.leave_length);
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
    // The answer is asked for once: it does not change.
    const bool ask = codes_.ask_device_attributes && !asked_attributes_;
    asked_attributes_ = asked_attributes_ || ask;
    restore_record.raw.store(true);
    write_all(enter_sequence(codes_, mouse_reporting, ask));
}

void TerminalDevice::take_again(bool mouse_reporting) {
    if (fd_ < 0) return;
    restore_record.raw.store(false);
    take(mouse_reporting);
}

void TerminalDevice::give_back() {
    if (fd_ < 0 || !restore_record.raw.exchange(false)) return;
    write_raw(fd_, restore_record.leave, restore_record.leave_length);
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
    return {ws.ws_col, ws.ws_row, ws.ws_xpixel, ws.ws_ypixel};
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
