// The host signals while the terminal front end runs. Fatal signals (SIGSEGV, SIGBUS, SIGFPE,
// SIGILL, SIGABRT, SIGSYS, SIGQUIT) give the terminal back with async-signal-safe calls, on an
// alternate stack, then take their default action. SIGTERM, SIGHUP, SIGTSTP, SIGCONT and
// SIGWINCH are noted for the front end's thread, which a pipe wakes; a second SIGTERM or
// SIGHUP acts at once, as a fatal signal does. SIGINT is caught and dropped: Ctrl-C is the
// PC's Ctrl-Break, read from the terminal, and a caught signal (unlike an ignored one) goes
// back to its default in the programs that the chain starts.
#pragma once

#include <signal.h>

#include <cstdint>
#include <memory>

namespace platform::terminal {

// Installs the handlers, keeping the ones they replace. The read end of the wake pipe, or -1
// when it cannot be made.
int install_signal_handlers();
// Puts back the handlers that were there before.
void remove_signal_handlers();

// The signals noted since the last call: bit n for signal n.
uint64_t take_noted_signals();
constexpr uint64_t signal_bit(int signal_number) {
    return uint64_t{1} << signal_number;
}

// Wakes the front end's thread from its poll.
void wake_front_end();
// Empties the wake pipe.
void drain_wake_pipe();

// Stops the process as SIGTSTP's default action does, and returns once it is continued.
void stop_process();

// Gives the terminal back and ends the process by the signal's default action.
[[noreturn]] void die_by_signal(int signal_number);

// While it lives, the calling thread's signal handlers run on a stack of their own, so that
// a stack overflow is still caught.
class AlternateSignalStack {
  public:
    AlternateSignalStack();
    ~AlternateSignalStack();
    AlternateSignalStack(const AlternateSignalStack&) = delete;
    AlternateSignalStack& operator=(const AlternateSignalStack&) = delete;

  private:
    std::unique_ptr<char[]> memory_;
    stack_t previous_{};
    bool installed_ = false;
};

}  // namespace platform::terminal
