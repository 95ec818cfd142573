#include "platform/runner/host_process.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/codepage/cp437.h"
#include "platform/frontend/terminal/terminal_handover.h"
#include "platform/machine/chain_lock.h"
#include "platform/machine/machine_state.h"
#include "platform/machine/pc.h"

extern char** environ;

namespace platform {

namespace {

// Reported when a signal ended the child; the caller cannot tell it from a real exit code of 255.
constexpr uint8_t CRASHED_EXIT_CODE = 0xFF;

// `machine_fd`: the machine's mapping, which a program that joins it inherits.
std::vector<std::string> child_environment(const ProgramLaunch& launch, int machine_fd) {
    std::vector<std::string> env;
    const std::string prefix = std::string(MACHINE_VARIABLE) + "=";
    for (char** e = environ; *e; ++e) {
        if (std::strncmp(*e, prefix.c_str(), prefix.size()) != 0) env.emplace_back(*e);
    }
    if (launch.joins_machine) {
        char value[96];
        std::snprintf(value, sizeof value, "%s%d,%X,%X,%u", prefix.c_str(), machine_fd,
                      launch.start.psp_segment, launch.start.image_segment,
                      launch.start.image_bytes);
        env.emplace_back(value);
    }
    return env;
}

// The result points into the given strings, which must stay alive and unchanged until the spawn.
// The null at the end is the terminator that argv and envp need.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (std::string& s : strings)
        out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

// A host program on the terminal runs in a process group of its own in the foreground, as a
// shell would run it, so that its Ctrl-C reaches it and not the programs of the chain.
class ForegroundTerminal {
  public:
    explicit ForegroundTerminal(bool wanted) {
        // If there is no controlling terminal, fd_ stays -1 and both prepare and the destructor do
        // nothing. The descriptor closes at exec, after the child's file actions have used it.
        if (wanted) fd_ = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    }
    ~ForegroundTerminal() {
        if (fd_ < 0) return;
        // Taking the terminal back from the background: SIGTTOU would stop us.
        sigset_t block, old;
        sigemptyset(&block);
        sigaddset(&block, SIGTTOU);
        pthread_sigmask(SIG_BLOCK, &block, &old);
        tcsetpgrp(fd_, getpgrp());
        // Restores the earlier mask instead of just unblocking, so a SIGTTOU that was already
        // blocked stays blocked.
        pthread_sigmask(SIG_SETMASK, &old, nullptr);
        close(fd_);
    }
    ForegroundTerminal(const ForegroundTerminal&) = delete;
    ForegroundTerminal& operator=(const ForegroundTerminal&) = delete;

    // Group 0 makes the child the leader of a new group, which the file action then puts in the
    // foreground. The flag is handed back through flags, so this must run before
    // posix_spawnattr_setflags.
    void prepare(posix_spawnattr_t* attr, posix_spawn_file_actions_t* actions, short* flags) const {
        if (fd_ < 0) return;
        posix_spawnattr_setpgroup(attr, 0);
        posix_spawn_file_actions_addtcsetpgrp_np(actions, fd_);
        *flags = static_cast<short>(*flags | POSIX_SPAWN_SETPGROUP);
    }

  private:
    int fd_ = -1;
};

void quiet_stream(posix_spawn_file_actions_t* actions, int fd) {
    posix_spawn_file_actions_addopen(actions, fd, "/dev/null",
                                     fd == STDIN_FILENO ? O_RDONLY : O_WRONLY, 0);
}

}  // namespace

// Carriage returns and NULs are dropped and line feeds kept, so "A", CR, LF becomes "A" and a
// newline. The other bytes are converted one by one from code page 437.
std::string HostProcess::output_text() const {
    std::string text;
    for (char c : output_) {
        if (c == '\n') {
            text.push_back('\n');
        } else if (c != '\0' && c != '\r') {
            append_utf8(text, cp437_to_unicode(static_cast<uint8_t>(c)));
        }
    }
    return text;
}

int HostProcess::run_program(Pc& pc, const ProgramLaunch& launch) {
    MachineState& s = pc.state();
    std::vector<std::string> arguments = launch.arguments;
    std::vector<std::string> environment = child_environment(launch, machine_.descriptor());
    std::vector<char*> argv = pointers(arguments), envp = pointers(environment);
    const bool on_terminal = s.config.display == DisplayKind::Terminal;
    // In a window, a host program runs on the terminal that started the chain, while the
    // chain is in that terminal's foreground (in the background its first read would stop it).
    const bool on_launching_terminal = s.config.display == DisplayKind::Window &&
                                       isatty(STDIN_FILENO) && isatty(STDOUT_FILENO) &&
                                       tcgetpgrp(STDIN_FILENO) == getpgrp();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, s.config.drive_root);
    if (launch.uses_host_terminal && !on_terminal && !on_launching_terminal) {
        // Headless, or in a window without a terminal, a host program has none: it reads
        // nothing and shows nothing.
        quiet_stream(&actions, STDIN_FILENO);
        quiet_stream(&actions, STDOUT_FILENO);
        quiet_stream(&actions, STDERR_FILENO);
    } else if (!launch.uses_host_terminal && on_terminal) {
        // A program of the chain shows itself on the machine's screen only: a stray message
        // on the terminal would spoil the screen that the front end draws.
        quiet_stream(&actions, STDERR_FILENO);
    }
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGQUIT);
    sigaddset(&defaults, SIGXFSZ);  // ignored by the programs of the package only
    posix_spawnattr_setsigdefault(&attr, &defaults);
    short flags = POSIX_SPAWN_SETSIGDEF;
    if (launch.uses_host_terminal) borrow_host_terminal(s);
    int code = -1;
    {
        const ForegroundTerminal foreground(launch.uses_host_terminal &&
                                            (on_terminal || on_launching_terminal));
        foreground.prepare(&attr, &actions, &flags);
        posix_spawnattr_setflags(&attr, flags);
        pid_t pid = 0;
        if (posix_spawn(&pid, argv[0], &actions, &attr, argv.data(), envp.data()) == 0) {
            int status = 0;
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            code = WIFEXITED(status) ? WEXITSTATUS(status) : CRASHED_EXIT_CODE;
        }
    }
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    // Every program above this one has ended, maybe killed halfway: the chain's bookkeeping goes
    // back to what it was before the start. None sleeps for input now, and a terminal that a
    // dead program had asked for its own host program goes back to the front end.
    bool terminal_lent = launch.uses_host_terminal;
    {
        ChainLock lock(s);
        s.chain.waiting = 0;
        terminal_lent = terminal_lent || s.chain.terminal_borrow_request != 0;
    }
    if (terminal_lent) return_host_terminal(s);
    return code;
}

}  // namespace platform
