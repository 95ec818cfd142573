// Figure 4: the CPU that the window front end takes while the reader waits on the demo's start
// page, in an X server of our own (Xvfb), from the process's utime + stime in /proc.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "bench/bench_figures.h"
#include "bench/bench_process.h"

namespace bench {

namespace {

constexpr double WINDOW_GOAL_PERCENT = 0.5;
constexpr int XVFB_READY_MS = 10000;
constexpr char XVFB_SCREEN[] = "1600x1000x24";
// Start-up is over once half a second costs less than a fifth of a core (or after the limit).
constexpr double SETTLE_STEP_MS = 500, SETTLE_BUSY_PERCENT = 20, SETTLE_LIMIT_MS = 10000;

void sleep_ms(double ms) {
    std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(ms));
}

// An X server on a free display; its pid and display name, or pid -1.
struct XServer {
    pid_t pid = -1;
    std::string display;
};

XServer start_xvfb(const std::string& xvfb) {
    XServer server;
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0) return server;
    fcntl(ready[1], F_SETFD, 0);  // the write end goes to the server, which writes its number
    Spawn spawn;
    spawn.argv = {xvfb,        "-displayfd", std::to_string(ready[1]),
                  "-screen",   "0",          XVFB_SCREEN,
                  "-nolisten", "tcp",        "-noreset"};
    spawn.new_session = true;
    server.pid = start(spawn);
    close(ready[1]);
    std::string number;
    const double end = now_ms() + XVFB_READY_MS;
    while (server.pid > 0) {
        pollfd p{ready[0], POLLIN, 0};
        const int left = int(end - now_ms());
        if (left <= 0 || poll(&p, 1, left) <= 0) break;
        char c = 0;
        if (read(ready[0], &c, 1) != 1 || c == '\n') break;
        number.push_back(c);
    }
    close(ready[0]);
    if (number.empty() && server.pid > 0) {
        stop(server.pid);
        server.pid = -1;
    }
    server.display = ":" + number;
    return server;
}

double cpu_percent(long ticks, double wall_ms) {
    return 100.0 * double(ticks) * 1000.0 / double(sysconf(_SC_CLK_TCK)) / wall_ms;
}

// Waits until the window is open and the start page drawn; returns how long that took.
double settle(pid_t pid, double at_least_ms) {
    const double begin = now_ms();
    sleep_ms(at_least_ms);
    while (now_ms() - begin < SETTLE_LIMIT_MS) {
        const long ticks = cpu_ticks(pid);
        const double step_begin = now_ms();
        sleep_ms(SETTLE_STEP_MS);
        const long used = cpu_ticks(pid) - ticks;
        if (ticks < 0 || used < 0 || cpu_percent(used, now_ms() - step_begin) < SETTLE_BUSY_PERCENT)
            break;
    }
    return now_ms() - begin;
}

std::string first_line(std::string text) {
    if (const size_t nl = text.find('\n'); nl != std::string::npos) text.resize(nl);
    return text;
}

}  // namespace

void measure_window(const Settings& s, Measured* out) {
    FigureRow row =
        figure_row("4 window front end CPU, the reader waiting on its start page", " %", "< 0.5 %");
    const std::string xvfb = find_in_path("Xvfb");
    if (xvfb.empty()) {
        row.skipped = "Xvfb is not installed (apt-get install xvfb)";
        out->rows.push_back(row);
        return;
    }
    const XServer server = start_xvfb(xvfb);
    if (server.pid < 0) {
        row.skipped = "Xvfb did not start";
        out->rows.push_back(row);
        return;
    }

    Spawn spawn;
    spawn.argv = {s.bin_dir + "/hyperreader", "--display=window", "COURS.EXE"};
    spawn.directory = s.demo_dir;
    spawn.stderr_path = s.work_dir + "/window.err";
    spawn.environment = {"DISPLAY=" + server.display, "SDL_VIDEODRIVER=x11",
                         "SDL_AUDIODRIVER=dummy"};
    spawn.new_session = true;
    const pid_t reader = start(spawn);
    const double settled_ms = reader > 0 ? settle(reader, s.window_settle_ms) : 0;
    int status = -1;
    if (reader < 0 || has_ended(reader, &status)) {
        const std::string why = first_line(read_file(spawn.stderr_path));
        if (why.find("not available") != std::string::npos)
            row.skipped = "the window front end is not built (libsdl2-dev)";
        else
            row.failed = "the reader in a window ended at once (status " + std::to_string(status) +
                         "): " + why;
    } else {
        for (int k = 0; k < s.window_samples; ++k) {
            const long ticks = cpu_ticks(reader);
            const double begin = now_ms();
            sleep_ms(s.window_sample_ms);
            const long used = cpu_ticks(reader) - ticks;
            const double wall = now_ms() - begin;
            if (ticks < 0 || used < 0 || has_ended(reader, &status)) {
                row.failed = "the reader in a window ended while measured (status " +
                             std::to_string(status) + ")";
                break;
            }
            row.values.push_back(cpu_percent(used, wall));
        }
        stop(reader);
        row.met = row.failed.empty() && median(row.values) < WINDOW_GOAL_PERCENT;
        char detail[120];
        std::snprintf(detail, sizeof detail, "CPU time over %d x %.1f s, after %.1f s to settle",
                      s.window_samples, s.window_sample_ms / 1000, settled_ms / 1000);
        row.details.push_back(detail);
    }
    stop(server.pid);
    out->rows.push_back(row);
}

}  // namespace bench
