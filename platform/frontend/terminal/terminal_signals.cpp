#include "platform/frontend/terminal/terminal_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "platform/frontend/terminal/terminal_device.h"

namespace platform::terminal {

namespace {

constexpr int FATAL_SIGNALS[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS, SIGQUIT};
constexpr int NOTED_SIGNALS[] = {SIGTERM, SIGHUP, SIGTSTP, SIGCONT, SIGWINCH};
constexpr size_t ALTERNATE_STACK_BYTES = 64 * 1024;
constexpr int EXIT_BY_SIGNAL_BASE = 128;

// What the handlers reach: process-wide, as a signal handler can reach nothing else.
struct SignalRecord {
    std::atomic<uint64_t> noted{0};
    std::atomic<int> end_requests{0};  // SIGTERM and SIGHUP so far
    std::atomic<int> wake_write{-1};
    int wake_read = -1;
    struct sigaction previous[NSIG] = {};
    bool replaced[NSIG] = {};
    bool installed = false;
};
SignalRecord signal_record;

void set_default_action(int signal_number) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal_number, &action, nullptr);
}

// The signal is blocked while its handler runs: raised again, it takes the default action
// as soon as the handler returns (and a fault that caused it is not executed again).
void fatal_handler(int signal_number) {
    give_back_terminal_from_signal();
    set_default_action(signal_number);
    raise(signal_number);
}

void note_handler(int signal_number) {
    const int saved_errno = errno;
    const bool ends = signal_number == SIGTERM || signal_number == SIGHUP;
    if (ends && signal_record.end_requests.fetch_add(1) > 0) {
        fatal_handler(signal_number);
        errno = saved_errno;
        return;
    }
    signal_record.noted.fetch_or(signal_bit(signal_number));
    wake_front_end();
    errno = saved_errno;
}

void drop_handler(int) {}

void replace_handler(int signal_number, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_ONSTACK | SA_RESTART;
    if (sigaction(signal_number, &action, &signal_record.previous[signal_number]) == 0)
        signal_record.replaced[signal_number] = true;
}

}  // namespace

int install_signal_handlers() {
    SignalRecord& r = signal_record;
    if (r.installed) return r.wake_read;
    int ends[2];
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return -1;
    r.wake_read = ends[0];
    r.wake_write.store(ends[1]);
    r.noted.store(0);
    r.end_requests.store(0);
    for (int s : FATAL_SIGNALS)
        replace_handler(s, fatal_handler);
    for (int s : NOTED_SIGNALS)
        replace_handler(s, note_handler);
    replace_handler(SIGINT, drop_handler);
    r.installed = true;
    return r.wake_read;
}

void remove_signal_handlers() {
    SignalRecord& r = signal_record;
    if (!r.installed) return;
    for (int s = 1; s < NSIG; ++s) {
        if (!r.replaced[s]) continue;
        sigaction(s, &r.previous[s], nullptr);
        r.replaced[s] = false;
    }
    const int write_end = r.wake_write.exchange(-1);
    close(write_end);
    close(r.wake_read);
    r.wake_read = -1;
    r.installed = false;
}

uint64_t take_noted_signals() {
    return signal_record.noted.exchange(0);
}

void wake_front_end() {
    const int fd = signal_record.wake_write.load();
    const char byte = 0;
    if (fd >= 0 && write(fd, &byte, 1) < 0) {
        // A full pipe already wakes the thread.
    }
}

void drain_wake_pipe() {
    char bytes[64];
    while (signal_record.wake_read >= 0 && read(signal_record.wake_read, bytes, sizeof bytes) > 0) {
    }
}

void stop_process() {
    struct sigaction stop {
    }, ours{};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    sigaction(SIGTSTP, &stop, &ours);
    sigset_t tstp;
    sigemptyset(&tstp);
    sigaddset(&tstp, SIGTSTP);
    pthread_sigmask(SIG_UNBLOCK, &tstp, nullptr);
    // Sent to this thread, the signal is acted on before raise returns: the whole process
    // stops here and goes on when continued.
    raise(SIGTSTP);
    sigaction(SIGTSTP, &ours, nullptr);
}

void die_by_signal(int signal_number) {
    give_back_terminal_from_signal();
    set_default_action(signal_number);
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, signal_number);
    pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
    raise(signal_number);
    _exit(EXIT_BY_SIGNAL_BASE + signal_number);
}

AlternateSignalStack::AlternateSignalStack() {
    stack_t current{};
    // A stack that is already there (a sanitizer's) serves as well.
    if (sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE)) return;
    memory_ = std::make_unique<char[]>(ALTERNATE_STACK_BYTES);
    stack_t stack{};
    stack.ss_sp = memory_.get();
    stack.ss_size = ALTERNATE_STACK_BYTES;
    installed_ = sigaltstack(&stack, &previous_) == 0;
}

AlternateSignalStack::~AlternateSignalStack() {
    if (installed_) sigaltstack(&previous_, nullptr);
}

}  // namespace platform::terminal
