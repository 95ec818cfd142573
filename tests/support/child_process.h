// What the tests that start a program in a child of their own share: the child's side of the
// start, the exit status as a shell gives it, and the end of a child left running.
#pragma once

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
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

}  // namespace test_support
