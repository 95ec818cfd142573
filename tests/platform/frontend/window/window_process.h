// Runs a program for the window front end's tests: in a session of its own (no terminal),
// its environment changed, standard input empty, standard output and error kept in files.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/harness.h"

namespace window_test {

// One object stands for one run: start() it once, then wait, signal or read its output. pid_ is
// above 0 only while there is a child not yet reaped; the destructor kills such a child and then
// removes the output files.
class ProcessRun {
  public:
    ProcessRun() = default;
    // A copy would kill the same process and remove the same files a second time.
    ProcessRun(const ProcessRun&) = delete;
    ProcessRun& operator=(const ProcessRun&) = delete;
    ~ProcessRun() {
        if (pid_ > 0) test_support::kill_and_reap(pid_);
        // With an error code, remove() reports a missing file without throwing out of the
        // destructor.
        std::error_code ec;
        if (!out_path_.empty()) std::filesystem::remove(out_path_, ec);
        if (!err_path_.empty()) std::filesystem::remove(err_path_, ec);
    }

    // Starts `program` with `arguments` in `directory`, its environment changed by
    // `environment` ("NAME=VALUE" sets, "NAME" unsets).
    bool start(const std::filesystem::path& program, const std::vector<std::string>& arguments,
               const std::filesystem::path& directory,
               const std::vector<std::string>& environment) {
        // The process id and this counter keep the files of several runs, and of test programs
        // running side by side, apart.
        static int runs = 0;
        const std::string stem =
            "/tmp/window_run_" + std::to_string(getpid()) + "_" + std::to_string(++runs);
        out_path_ = stem + ".out";
        err_path_ = stem + ".err";
        pid_ = fork();
        if (pid_ < 0) return false;
        if (pid_ == 0) {
            setsid();
            const int in = open("/dev/null", O_RDONLY);
            const int out = open(out_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int err = open(err_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            // _exit leaves out the exit handlers and unwritten stdio buffers that the child
            // inherited from the test. The parent sees a failed setup only as exit status 126,
            // since start() has already returned true.
            if (in < 0 || out < 0 || err < 0 || chdir(directory.c_str()) != 0) _exit(126);
            dup2(in, STDIN_FILENO);
            dup2(out, STDOUT_FILENO);
            dup2(err, STDERR_FILENO);
            test_support::exec_program(program, arguments, environment);
        }
        return true;
    }

    // The exit status (128 + signal when killed), or -1 when it has not ended in time.
    int wait_exit(int limit_ms) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
        for (;;) {
            int status = 0;
            if (pid_ > 0 && waitpid(pid_, &status, WNOHANG) == pid_) {
                // Once reaped, the process id may be given to another process. Forgetting it keeps
                // signal() and the destructor away from that one, and later calls return the
                // stored status.
                pid_ = -1;
                status_ = test_support::exit_status_of(status);
                return status_;
            }
            if (pid_ <= 0) return status_;
            if (std::chrono::steady_clock::now() >= end) return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    // A limit of 0 makes wait_exit() look just once; a child that has ended is reaped by this.
    bool running() { return wait_exit(0) == -1; }
    void signal(int signal_number) {
        // The check matters: kill() with -1 would signal every process the user may reach.
        if (pid_ > 0) kill(pid_, signal_number);
    }
    pid_t pid() const { return pid_; }

    std::string output() const { return test_support::read_file(out_path_); }
    std::string errors() const { return test_support::read_file(err_path_); }

    // Waits until the standard output holds `text`.
    bool wait_output(const std::string& text, int limit_ms) const {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
        // The whole file is read again each time, and before the clock is looked at, so text
        // already there counts even with a limit of 0.
        while (output().find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() >= end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    // Waits until the program has a handler for `signal_number` (or has ended).
    bool wait_catches(int signal_number, int limit_ms) const {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
        // Signals count from 1 but the mask's bits from 0: SIGTERM, 15, is bit 14, or 0x4000 in
        // the hexadecimal SigCgt line.
        const unsigned long long bit = 1ULL << (signal_number - 1);
        for (;;) {
            std::ifstream in("/proc/" + std::to_string(pid_) + "/status");
            std::string line;
            while (std::getline(in, line)) {
                if (line.rfind("SigCgt:", 0) == 0 &&
                    (std::stoull(line.substr(7), nullptr, 16) & bit) != 0)
                    return true;
            }
            if (std::chrono::steady_clock::now() >= end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    // The CPU time it has used so far, in clock ticks.
    long cpu_ticks() const {
        std::ifstream in("/proc/" + std::to_string(pid_) + "/stat");
        std::string line;
        std::getline(in, line);
        // The second field is the program's name in parentheses, which may itself hold spaces or a
        // parenthesis, so the fields are counted from the last one.
        const size_t close = line.rfind(')');
        if (close == std::string::npos) return -1;
        std::istringstream fields(line.substr(close + 2));
        std::string field;
        long user = 0, system = 0;
        // The text after ") " begins with field 3; fields 14 and 15 are the user and system time.
        for (int i = 3; i <= 15 && fields >> field; ++i) {
            if (i == 14) user = std::stol(field);
            if (i == 15) system = std::stol(field);
        }
        return user + system;
    }

  private:
    pid_t pid_ = -1;
    int status_ = -1;
    std::string out_path_, err_path_;
};

}  // namespace window_test
