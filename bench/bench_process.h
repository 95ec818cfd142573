// Starting the measured programs from outside, the same way for a program and its baseline:
// posix_spawn, then wait4 for its status, wall time and peak memory.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace bench {

struct Spawn {
    std::vector<std::string> argv;  // argv[0] is the path of the program
    std::string directory;          // the working directory; empty keeps ours
    std::string stdout_path = "/dev/null";
    std::string stderr_path = "/dev/null";
    std::vector<std::string> environment;  // "NAME=VALUE" added to ours, replacing NAME
    bool new_session = false;  // no controlling terminal, as a window run from a desktop
};

struct Finished {
    int status = -1;  // exit status, 128 + signal when killed, -1 when it did not start
    double wall_ms = 0;
    double cpu_ms = 0;  // user + system, with the children it waited for
    long peak_kb = 0;   // ru_maxrss
    bool timed_out = false;
};

// "status N", or why there is none.
std::string describe(const Finished& f);

// A run that has not ended after this long is killed: a hung program ends the measurement.
constexpr int RUN_LIMIT_MS = 120000;

// Starts the program; -1 when it cannot be started.
pid_t start(const Spawn& spawn);

// Waits for a program started by `start`; with a limit, kills it when it has not ended by then.
Finished wait_for(pid_t pid, int limit_ms = 0);

// Whether a program started by `start` has ended; then it is waited for, its status in `status`.
bool has_ended(pid_t pid, int* status);

// Ends a program started by `start`: SIGTERM, then SIGKILL when it has not ended in time.
Finished stop(pid_t pid);

// Programs started in a session of their own do not get the terminal's Ctrl-C: on SIGINT,
// SIGTERM or SIGHUP these are sent SIGTERM before we end.
void end_sessions_on_signal();

// Runs the program to its end, timed from just before the start to just after the wait.
Finished run(const Spawn& spawn, int limit_ms = RUN_LIMIT_MS);

// Runs the program and returns what it wrote on standard output (empty when it did not start).
std::string output_of(const std::vector<std::string>& argv, int* status = nullptr);

// The CPU time the process has used so far, user and system, in clock ticks; -1 when gone.
long cpu_ticks(pid_t pid);

// The full path of a program found in PATH, or empty.
std::string find_in_path(const std::string& name);

std::string read_file(const std::string& path);
bool write_file(const std::string& path, const std::string& content);

// Milliseconds of the monotonic clock.
double now_ms();

}  // namespace bench
