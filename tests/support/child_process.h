// What the tests that start a program in a child of their own share: the child's side of the
// start, the exit status as a shell gives it, and the end of a child left running.
#pragma once

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace test_support {

// In the child after fork: changes the environment ("NAME=VALUE" sets, "NAME" unsets) and
// becomes `program` with `arguments`; ends with 127 where it cannot.
[[noreturn]] inline void exec_program(const std::filesystem::path& program,
                                      const std::vector<std::string>& arguments,
                                      const std::vector<std::string>& environment) {
    for (const std::string& e : environment) {
        const size_t equals = e.find('=');
        if (equals == std::string::npos)
            unsetenv(e.c_str());
        else
            setenv(e.substr(0, equals).c_str(), e.substr(equals + 1).c_str(), 1);
    }
    std::vector<std::string> words{program.string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
}

// A status from waitpid as a shell gives it: the exit code, or 128 + the signal that ended it.
inline int exit_status_of(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Ends a child that is still running and reaps it.
inline void kill_and_reap(pid_t pid) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// Polls every `poll_ms` for a state the test waits for, up to `limit_ms`; false when it never
// comes.
inline bool eventually(const std::function<bool()>& condition, int limit_ms, int poll_ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(poll_ms));
    }
    return condition();
}

// The kernel has the process (its main thread) asleep.
inline bool process_asleep(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(in, line);
    const size_t name_end = line.rfind(')');
    return name_end != std::string::npos && line.compare(name_end, 3, ") S") == 0;
}

}  // namespace test_support
