// Runs a program of the package on a pseudo-terminal for the terminal front end's tests: the
// test types into it and reads every byte the front end writes.
#pragma once

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/child_process.h"

namespace terminal_test {

class PtySession {
  public:
    PtySession() = default;
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;
    ~PtySession() {
        if (pid_ > 0) test_support::kill_and_reap(pid_);
        if (master_ >= 0) close(master_);
    }

    // Starts `program` with `arguments` in `directory`, its environment changed by
    // `environment` ("NAME=VALUE" sets, "NAME" unsets), on a terminal of the given size (in
    // cells, and in pixels where given).
    bool start(const std::filesystem::path& program, const std::vector<std::string>& arguments,
               const std::filesystem::path& directory, const std::vector<std::string>& environment,
               int columns = 80, int rows = 25, int width_px = 0, int height_px = 0) {
        winsize size{};
        size.ws_col = static_cast<unsigned short>(columns);
        size.ws_row = static_cast<unsigned short>(rows);
        size.ws_xpixel = static_cast<unsigned short>(width_px);
        size.ws_ypixel = static_cast<unsigned short>(height_px);
        pid_ = forkpty(&master_, nullptr, nullptr, &size);
        if (pid_ < 0) return false;
        if (pid_ == 0) {
            if (chdir(directory.c_str()) != 0) _exit(126);
            test_support::exec_program(program, arguments, environment);
        }
        return true;
    }

    // Everything written until the program has been silent for `quiet_ms` (or `limit_ms`).
    std::string read_until_quiet(int quiet_ms = 250, int limit_ms = 5000) {
        std::string out;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
        while (std::chrono::steady_clock::now() < end) {
            pollfd p{master_, POLLIN, 0};
            if (poll(&p, 1, quiet_ms) <= 0) break;
            char buffer[4096];
            const ssize_t n = read(master_, buffer, sizeof buffer);
            if (n <= 0) break;
            out.append(buffer, static_cast<size_t>(n));
        }
        return out;
    }

    // Everything written until `done` holds for all of it and the program has then been silent
    // for `quiet_ms` (the rest of its frame), or `limit_ms` have passed.
    std::string read_until(const std::function<bool(const std::string&)>& done,
                           int limit_ms = READ_LIMIT_MS, int quiet_ms = 100) {
        std::string out;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
        bool reached = false;
        for (;;) {
            const int left = ms_until(end);
            if (left == 0) break;
            pollfd p{master_, POLLIN, 0};
            const int ready = poll(&p, 1, reached ? std::min(quiet_ms, left) : left);
            if (ready < 0 && errno == EINTR) continue;
            if (ready <= 0) break;
            char buffer[4096];
            const ssize_t n = read(master_, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            out.append(buffer, static_cast<size_t>(n));
            reached = reached || done(out);
        }
        return out;
    }

    // Everything written until the end of the output, added to *output: the master side
    // reads the end (EIO) once the program and every other holder of the slave side have
    // closed it, after all that they wrote. False when `limit_ms` pass first.
    bool read_to_end(std::string* output, int limit_ms = READ_LIMIT_MS) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
        for (;;) {
            const int left = ms_until(end);
            if (left == 0) return false;
            pollfd p{master_, POLLIN, 0};
            const int ready = poll(&p, 1, left);
            if (ready < 0 && errno == EINTR) continue;
            if (ready <= 0) return false;
            char buffer[4096];
            const ssize_t n = read(master_, buffer, sizeof buffer);
            if (n > 0) {
                output->append(buffer, static_cast<size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                return true;
            }
        }
    }

    void send(const std::string& bytes) {
        if (write(master_, bytes.data(), bytes.size()) < 0) {
        }
    }

    void resize(int columns, int rows) {
        winsize size{};
        size.ws_col = static_cast<unsigned short>(columns);
        size.ws_row = static_cast<unsigned short>(rows);
        ioctl(master_, TIOCSWINSZ, &size);
    }

    // The terminal goes away, as when its window is closed.
    void hang_up() {
        close(master_);
        master_ = -1;
    }

    // The terminal's modes as the program left them.
    termios modes() const {
        termios t{};
        tcgetattr(master_, &t);
        return t;
    }

    // The exit status (128 + signal when killed), or -1 when it has not ended in time; all
    // that it writes until the end of its output is added to *output.
    int wait_exit(std::string* output, int limit_ms = READ_LIMIT_MS) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
        if (master_ >= 0 && !read_to_end(output, limit_ms)) return -1;
        for (;;) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return test_support::exit_status_of(status);
            }
            if (ms_until(end) == 0) return -1;
            usleep(10000);
        }
    }

    pid_t pid() const { return pid_; }

    // Long enough for a loaded machine; a test that passes never waits for it.
    static constexpr int READ_LIMIT_MS = 10000;

  private:
    static int ms_until(std::chrono::steady_clock::time_point end) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
    }

    pid_t pid_ = -1;
    int master_ = -1;
};

}  // namespace terminal_test
