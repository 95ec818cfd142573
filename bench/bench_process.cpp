/*
 * Launches child processes, reaps them and turns their wait status into plain numbers, with small
 * clock, file and /proc helpers beside. A pid goes from start to wait_for or has_ended, and
 * whichever reaps it ends its use, since a second wait finds no such child. run puts a clock
 * around start and wait_for, and output_of builds on run with a temporary file for the output.
 * Pids started in a session of their own also stay in session_pids, shared with the signal
 * handler, until they are reaped.
 */
#include "bench/bench_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

extern char** environ;

namespace bench {

namespace {

constexpr int STOP_GRACE_MS = 3000;
constexpr int MAX_SESSIONS = 8;
// The signal handler reads this array at any moment, so its slots are volatile sig_atomic_t; 0
// marks a free one. With all eight taken, remember_session stores nothing.
volatile sig_atomic_t session_pids[MAX_SESSIONS] = {};

void remember_session(pid_t pid) {
    for (volatile sig_atomic_t& slot : session_pids) {
        if (slot == 0) {
            slot = pid;
            return;
        }
    }
}

void forget_session(pid_t pid) {
    for (volatile sig_atomic_t& slot : session_pids)
        if (slot == pid) slot = 0;
}

// Runs as a signal handler, so it keeps to calls that are allowed there: kill, signal and raise.
void end_sessions(int signal_number) {
    for (volatile sig_atomic_t& slot : session_pids)
        if (slot > 0) kill(pid_t(slot), SIGTERM);
    // With the default action back, the raised signal ends this process, and its parent sees a
    // death by that signal.
    signal(signal_number, SIG_DFL);
    raise(signal_number);
}

// Our environment with the spawn's changes.
std::vector<std::string> merged_environment(const std::vector<std::string>& changes) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        // Whole names are compared: a change DISPLAY=:5 drops our DISPLAY=:0 but keeps DISPLAYS=1.
        bool replaced = false;
        for (const std::string& c : changes)
            replaced = replaced || c.substr(0, c.find('=')) == name;
        if (!replaced) env.push_back(entry);
    }
    env.insert(env.end(), changes.begin(), changes.end());
    return env;
}

// The pointers lead into the strings of words, which must outlive them unchanged; the null at the
// end is what exec expects.
std::vector<char*> pointers(std::vector<std::string>& words) {
    std::vector<char*> p;
    for (std::string& w : words)
        p.push_back(w.data());
    p.push_back(nullptr);
    return p;
}

}  // namespace

double now_ms() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

pid_t start(const Spawn& spawn) {
    std::vector<std::string> argv = spawn.argv;
    std::vector<std::string> env = merged_environment(spawn.environment);
    std::vector<char*> argv_p = pointers(argv), env_p = pointers(env);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, spawn.stdout_path.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, spawn.stderr_path.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // File actions run in the order added, so relative output paths are opened from our directory,
    // while a relative argv[0] is looked up after the change.
    if (!spawn.directory.empty())
        posix_spawn_file_actions_addchdir_np(&actions, spawn.directory.c_str());
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    if (spawn.new_session) posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);

    pid_t pid = -1;
    // posix_spawn returns the error number itself, and it does not search PATH.
    const int error = posix_spawn(&pid, argv_p[0], &actions, &attr, argv_p.data(), env_p.data());
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) return -1;
    if (spawn.new_session) remember_session(pid);
    return pid;
}

void end_sessions_on_signal() {
    for (int s : {SIGINT, SIGTERM, SIGHUP})
        signal(s, end_sessions);
}

Finished stop(pid_t pid) {
    // kill with 0 or -1 would signal our own process group or every process we may signal.
    if (pid > 0) kill(pid, SIGTERM);
    return wait_for(pid, STOP_GRACE_MS);
}

Finished wait_for(pid_t pid, int limit_ms) {
    Finished f;
    if (pid <= 0) return f;
    if (limit_ms > 0) {
        // A pidfd becomes readable when the process ends: a wait with a deadline, no polling.
        const int fd = int(syscall(SYS_pidfd_open, pid, 0));
        pollfd p{fd, POLLIN, 0};
        if (fd >= 0 && poll(&p, 1, limit_ms) == 0) {
            // SIGKILL cannot be caught, so the wait below ends; a process killed here has status
            // 128 + 9 = 137.
            kill(pid, SIGKILL);
            f.timed_out = true;
        }
        if (fd >= 0) close(fd);
    }
    int status = 0;
    rusage usage{};
    // wait4 gives the usage of this one child, not a total over all children.
    while (wait4(pid, &status, 0, &usage) < 0) {
        if (errno != EINTR) return {};
    }
    // Once reaped, the pid may be given to another process, which the handler must not signal.
    forget_session(pid);
    f.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    f.peak_kb = usage.ru_maxrss;
    const auto ms = [](const timeval& t) {
        return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3;
    };
    f.cpu_ms = ms(usage.ru_utime) + ms(usage.ru_stime);
    return f;
}

// A true answer has already reaped the child, so stop must not follow it; on false, status is left
// as it was.
bool has_ended(pid_t pid, int* status) {
    int raw = 0;
    if (pid <= 0 || waitpid(pid, &raw, WNOHANG) != pid) return false;
    forget_session(pid);
    *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    return true;
}

std::string describe(const Finished& f) {
    // Tested first, because a killed run has a status too.
    if (f.timed_out) return "no end in time, killed";
    if (f.status < 0) return "not started";
    return "status " + std::to_string(f.status);
}

Finished run(const Spawn& spawn, int limit_ms) {
    const double begin = now_ms();
    Finished f = wait_for(start(spawn), limit_ms);
    f.wall_ms = now_ms() - begin;
    return f;
}

std::string output_of(const std::vector<std::string>& argv, int* status) {
    char path[] = "/tmp/atelier-bench-out-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) return {};
    close(fd);
    Spawn spawn;
    spawn.argv = argv;
    spawn.stdout_path = path;
    const Finished f = run(spawn);
    if (status) *status = f.status;
    std::string out = read_file(path);
    unlink(path);
    return out;
}

long cpu_ticks(pid_t pid) {
    const std::string line = read_file("/proc/" + std::to_string(pid) + "/stat");
    const size_t close = line.rfind(')');  // the command name may hold blanks
    if (close == std::string::npos) return -1;
    // Skips the bracket and the blank, so the first word read is field 3; fields 14 and 15 are
    // utime and stime.
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    long user = 0, system = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) user = std::atol(field.c_str());
        if (i == 15) system = std::atol(field.c_str());
    }
    return user + system;
}

std::string find_in_path(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        // An empty entry in PATH means the current directory.
        const std::string p = (dir.empty() ? "." : dir) + "/" + name;
        if (access(p.c_str(), X_OK) == 0) return p;
    }
    return {};
}

// A missing file gives an empty string, just as an empty file does.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool write_file(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    // Flushing here brings a late write error into the result; the destructor would drop it.
    return bool(out.flush());
}

}  // namespace bench
