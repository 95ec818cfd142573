#include "platform/runner/host_process.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/codepage/cp437.h"
#include "platform/dos/dos.h"
#include "platform/dos/drive.h"
#include "platform/dos/image_kind.h"
#include "platform/dos/memory_arena.h"
#include "platform/dos/program_loader.h"
#include "platform/frontend/terminal/terminal_handover.h"
#include "platform/machine/chain_lock.h"
#include "platform/machine/input_wait.h"
#include "platform/machine/machine_state.h"
#include "platform/machine/pc.h"

extern char** environ;

namespace platform {

namespace {

constexpr const char* BUILTIN_INTERPRETER = "C:\\COMMAND.COM";
constexpr size_t MAX_IMAGE_BYTES = 1 << 20;
constexpr size_t HEAD_BYTES = 4096;
constexpr int FCB_COPY_BYTES = 16;
constexpr uint16_t NO_FCB = 0xFFFF;
constexpr uint8_t CRASHED_EXIT_CODE = 0xFF;

std::string upper(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The first bytes of a program file; false when it is no regular file, which is not opened
// (a FIFO would wait for a writer, a terminal for a key).
bool read_head(const std::string& path, size_t limit, std::vector<uint8_t>* bytes) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    bytes->assign(regular ? limit : 0, 0);
    size_t got = 0;
    while (got < bytes->size()) {
        const ssize_t n = ::read(fd, bytes->data() + got, bytes->size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    bytes->resize(got);
    ::close(fd);
    return regular;
}

std::vector<uint8_t> read_far(const Pc& pc, FarPtr p, size_t n) {
    std::vector<uint8_t> bytes(n);
    for (size_t i = 0; i < n; ++i)
        bytes[i] = pc.read8(p.segment, static_cast<uint16_t>(p.offset + i));
    return bytes;
}

struct ParameterBlock {
    uint16_t environment_segment = 0;
    FarPtr tail, fcb1, fcb2;
};

ParameterBlock read_parameter_block(const Pc& pc, uint16_t segment, uint16_t offset) {
    const auto word = [&](int at) {
        return pc.read16(segment, static_cast<uint16_t>(offset + at));
    };
    ParameterBlock b;
    b.environment_segment = word(0);
    b.tail = {word(2), word(4)};
    b.fcb1 = {word(6), word(8)};
    b.fcb2 = {word(10), word(12)};
    return b;
}

// The command tail as DOS copies it: at most 126 characters, then CR.
std::vector<uint8_t> read_tail(const Pc& pc, FarPtr tail) {
    const uint8_t length = std::min<uint8_t>(pc.read8(tail.segment, tail.offset), COMMAND_TAIL_MAX);
    std::vector<uint8_t> bytes{length};
    for (uint8_t i = 0; i < length; ++i) {
        bytes.push_back(pc.read8(tail.segment, static_cast<uint16_t>(tail.offset + 1 + i)));
    }
    bytes.push_back(0x0D);
    return bytes;
}

std::string tail_text(const std::vector<uint8_t>& tail) {
    std::string text;
    for (size_t i = 1; i + 1 < tail.size(); ++i)
        text.push_back(static_cast<char>(tail[i]));
    return cp437_to_utf8(text);
}

std::vector<std::string> split_words(const std::string& text) {
    std::vector<std::string> words;
    std::string current;
    for (char c : text) {
        if (c == ' ' || c == '\t') {
            if (!current.empty()) words.push_back(current);
            current.clear();
        } else {
            current.push_back(c);
        }
    }
    if (!current.empty()) words.push_back(current);
    return words;
}

// The host shell stands in for the command interpreter; "/C command" runs one command.
std::vector<std::string> interpreter_arguments(const std::string& tail) {
    const char* shell = std::getenv("SHELL");
    const std::string program = shell && *shell ? shell : "/bin/sh";
    size_t at = tail.find_first_not_of(" \t");
    if (at != std::string::npos && tail.size() >= at + 2 && tail[at] == '/' &&
        std::toupper(static_cast<unsigned char>(tail[at + 1])) == 'C') {
        return {program, "-c", tail.substr(at + 2)};
    }
    return {program};
}

struct Launch {
    std::vector<std::string> arguments;
    bool joins_machine = false;  // a platform program: it maps the machine
    int machine_fd = -1;         // the machine's mapping, which such a program inherits
    bool uses_host_terminal = false;
};

std::vector<std::string> child_environment(const Launch& launch, const ProgramStart& start) {
    std::vector<std::string> env;
    const std::string prefix = std::string(MACHINE_VARIABLE) + "=";
    for (char** e = environ; *e; ++e) {
        if (std::strncmp(*e, prefix.c_str(), prefix.size()) != 0) env.emplace_back(*e);
    }
    if (launch.joins_machine) {
        char value[96];
        std::snprintf(value, sizeof value, "%s%d,%X,%X,%u", prefix.c_str(), launch.machine_fd,
                      start.psp_segment, start.image_segment, start.image_bytes);
        env.emplace_back(value);
    }
    return env;
}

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
        pthread_sigmask(SIG_SETMASK, &old, nullptr);
        close(fd_);
    }
    ForegroundTerminal(const ForegroundTerminal&) = delete;
    ForegroundTerminal& operator=(const ForegroundTerminal&) = delete;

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

// Runs the program and waits for it; its exit code, or -1 when it could not be started.
int spawn_and_wait(MachineState& s, const Launch& launch, const ProgramStart& start) {
    std::vector<std::string> arguments = launch.arguments;
    std::vector<std::string> environment = child_environment(launch, start);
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

}  // namespace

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

uint16_t HostProcess::execute(Pc& pc, const std::string& dos_path, uint16_t block_segment,
                              uint16_t block_offset, uint8_t* exit_code) {
    MachineState& s = pc.state();
    const ResolvedPath resolved = resolve_dos_file(s.config.drive_root, "", dos_path);
    const bool interpreter =
        resolved.error == DOS_ERROR_FILE_NOT_FOUND && upper(dos_path) == BUILTIN_INTERPRETER;
    if (resolved.error && !interpreter) return resolved.error;

    const ParameterBlock block = read_parameter_block(pc, block_segment, block_offset);
    LoadRequest request;
    request.dos_name = interpreter ? BUILTIN_INTERPRETER : resolved.dos_path;
    request.command_tail = read_tail(pc, block.tail);
    request.environment_source = block.environment_segment
                                     ? block.environment_segment
                                     : pc.read16(pc.program().psp_segment, psp::ENVIRONMENT);
    request.parent_psp = pc.program().psp_segment;
    if (block.fcb1.segment != NO_FCB) request.fcb1 = read_far(pc, block.fcb1, FCB_COPY_BYTES);
    if (block.fcb2.segment != NO_FCB) request.fcb2 = read_far(pc, block.fcb2, FCB_COPY_BYTES);

    Launch launch;
    launch.machine_fd = machine_.descriptor();
    LoadResult loaded;
    if (interpreter) {
        launch.arguments = interpreter_arguments(tail_text(request.command_tail));
        launch.uses_host_terminal = true;
        loaded = load_native_program(s, request);
    } else {
        std::vector<uint8_t> head;
        if (!read_head(resolved.host_path, HEAD_BYTES, &head)) return DOS_ERROR_ACCESS_DENIED;
        const bool dos_image = head.size() >= 2 && ((head[0] == 'M' && head[1] == 'Z') ||
                                                    (head[0] == 'Z' && head[1] == 'M'));
        if (dos_image && !read_head(resolved.host_path, MAX_IMAGE_BYTES, &head))
            return DOS_ERROR_ACCESS_DENIED;
        const ImageKind kind = classify_image(head, resolved.host_path);
        const std::string runner = image_runner_name(kind);
        if (!runner.empty()) {
            const std::string runner_path = std::string(s.config.program_dir) + "/" + runner;
            if (access(runner_path.c_str(), X_OK) != 0) return DOS_ERROR_BAD_FORMAT;
            launch.arguments = {runner_path, resolved.host_path};
            launch.joins_machine = true;
            loaded = load_program(s, head, request);
        } else if (kind == ImageKind::PlatformProgram || kind == ImageKind::HostProgram) {
            launch.arguments = {resolved.host_path};
            launch.joins_machine = kind == ImageKind::PlatformProgram;
            launch.uses_host_terminal = !launch.joins_machine;
            if (launch.uses_host_terminal) {
                for (const std::string& w : split_words(tail_text(request.command_tail)))
                    launch.arguments.push_back(w);
            }
            loaded = load_native_program(s, request);
        } else {
            return DOS_ERROR_BAD_FORMAT;
        }
    }
    if (loaded.error) return loaded.error;

    uint32_t depth = 0;
    {
        ChainLock lock(s);
        depth = ++s.chain.depth;
    }
    const int code = spawn_and_wait(s, launch, loaded.start);
    {
        ChainLock lock(s);
        s.chain.depth = depth - 1;
    }
    arena_free_owned(s, loaded.start.psp_segment);
    int status = 0;
    if (chain_terminating(s, &status)) throw ChainTermination{status};
    if (code < 0) return DOS_ERROR_FILE_NOT_FOUND;
    *exit_code = static_cast<uint8_t>(code);
    return 0;
}

}  // namespace platform
