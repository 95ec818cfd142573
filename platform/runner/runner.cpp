#include "platform/runner/runner.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/board/board.h"
#include "platform/codepage/cp437.h"
#include "platform/dos/memory_arena.h"
#include "platform/dos/program_loader.h"
#include "platform/frontend/frontend.h"
#include "platform/machine/chain_lock.h"
#include "platform/machine/machine_options.h"
#include "platform/machine/process_services.h"
#include "platform/runner/frontend_modules.h"
#include "platform/runner/host_process.h"
#include "platform/version.h"

namespace platform {

namespace {

// Also the status when a started program cannot join its machine or the front end does not start.
constexpr int EXIT_BAD_OPTIONS = 2;
constexpr int EXIT_BAD_FILE = 1;
constexpr size_t MAX_PROGRAM_FILE_BYTES = 1 << 20;

std::string program_name(const char* argv0) {
    return std::filesystem::path(argv0).filename().string();
}

// What a name that is not a plain file stands for, in the words of a file listing.
const char* file_kind(mode_t mode) {
    if (S_ISDIR(mode)) return "is a directory, not a program file";
    if (S_ISFIFO(mode)) return "is a FIFO, not a program file";
    if (S_ISCHR(mode)) return "is a character device, not a program file";
    if (S_ISBLK(mode)) return "is a block device, not a program file";
    if (S_ISSOCK(mode)) return "is a socket, not a program file";
    return "is not a regular file";
}

// The whole of a program file. Anything but a regular file is named by its kind and never
// opened: a FIFO would wait for a writer, a device might act on being opened.
bool read_file(const std::filesystem::path& path, std::vector<uint8_t>* bytes,
               std::string* reason) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
        *reason = errno == ENOENT || errno == ENOTDIR ? "no such file" : std::strerror(errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        *reason = file_kind(st.st_mode);
        return false;
    }
    if (static_cast<uint64_t>(st.st_size) > MAX_PROGRAM_FILE_BYTES) {
        *reason = "not a DOS executable (larger than 1 MB)";
        return false;
    }
    // Without waiting, and only if it still is that file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        *reason = std::strerror(errno);
        return false;
    }
    bool good = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                static_cast<uint64_t>(st.st_size) <= MAX_PROGRAM_FILE_BYTES;
    if (good) {
        bytes->resize(static_cast<size_t>(st.st_size));
        size_t got = 0;
        while (got < bytes->size()) {
            const ssize_t n = ::read(fd, bytes->data() + got, bytes->size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += static_cast<size_t>(n);
        }
        bytes->resize(got);
        good = got == static_cast<size_t>(st.st_size);
    }
    ::close(fd);
    if (!good) *reason = "cannot be read";
    return good;
}

}  // namespace

// Marks the executables built on this platform, so that DOS load-and-execute knows a
// program that joins the machine from an outside program.
[[gnu::used, gnu::section(".atelier_pc")]] const char PLATFORM_PROGRAM_MARKER[] = "atelier-pc";

namespace {

// Runs the entry of a program that DOS has placed in memory; its DOS exit code, or the
// status that ends the whole chain.
struct ProgramOutcome {
    int code = 0;
    // When true, code holds the status of the whole chain instead of this program's own exit code.
    bool chain_ended = false;
};

// An entry that simply returns counts as exit code 0. ProgramExit ends this program alone,
// ChainTermination the chain; other exceptions pass through.
ProgramOutcome run_entry(ProgramEntry entry, Pc& pc) {
    try {
        entry(pc);
    } catch (const ProgramExit& e) {
        return {e.code, false};
    } catch (const ChainTermination& t) {
        return {t.status, true};
    }
    return {0, false};
}

// A program started by another one through DOS: the machine and the program's place in
// memory come from the parent; the machine options are not read.
int run_attached(const char* description, ProgramEntry entry) {
    int fd = -1;
    unsigned psp = 0, image = 0, bytes = 0;
    if (std::sscanf(description, "%d,%X,%X,%u", &fd, &psp, &image, &bytes) != 4) {
        std::fprintf(stderr, "%s is damaged\n", MACHINE_VARIABLE);
        return EXIT_BAD_OPTIONS;
    }
    std::string reason;
    const MachineMapping machine = MachineMapping::attach(fd, &reason);
    if (!machine) {
        std::fprintf(stderr, "cannot join the machine of the starting program: %s\n",
                     reason.c_str());
        return EXIT_BAD_OPTIONS;
    }
    unsetenv(MACHINE_VARIABLE);
    // A program whose starter is gone has no chain left to return to.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // Ctrl-C and Ctrl-\ belong to the machine's keyboard (the front end reads them as keys);
    // as signals, while a host program has the terminal, they are that program's alone.
    std::signal(SIGINT, SIG_IGN);
    std::signal(SIGQUIT, SIG_IGN);
    HostProcess services(machine);
    ProgramStart start;
    start.psp_segment = static_cast<uint16_t>(psp);
    start.image_segment = static_cast<uint16_t>(image);
    start.image_bytes = bytes;
    Pc pc(machine.state(), services, start, board_bus(machine.state().config));
    return run_entry(entry, pc).code;
}

// The link names the running executable even when it was found through PATH and argv[0] holds no
// directory. If it cannot be read, the current directory stands in.
std::string executable_directory() {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(".") : self.parent_path().string();
}

// Headless is built in; the terminal and the window come from their modules, opened for such a
// run only (a program started through DOS never opens one).
std::unique_ptr<Frontend> make_frontend(const MachineConfig& config, const std::string& program,
                                        std::string* reason) {
    if (config.display == DisplayKind::Headless) return make_headless_frontend();
    return open_frontend_module(config.display, config.program_dir, "Atelier - " + program, reason);
}

// Copies the terminating NUL too, so the longest value accepted is PATH_CAPACITY - 1 characters. A
// longer one is refused rather than cut, and target stays as it was.
bool set_path(char (&target)[PATH_CAPACITY], const std::string& value) {
    if (value.size() >= PATH_CAPACITY) return false;
    std::memcpy(target, value.c_str(), value.size() + 1);
    return true;
}

// Opens the controlling terminal to see that there is one.
bool have_controlling_terminal() {
    const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

// Without --display the front end follows the standard streams: the terminal when the keys
// come from one (it draws on /dev/tty, also when standard output goes elsewhere), headless
// without any. Every choice but the plain terminal is said in one line, as the user may not
// expect it.
void choose_display(ParsedOptions& options, const std::string& name) {
    if (options.display_given) return;
    const bool input_terminal = isatty(STDIN_FILENO);
    const bool output_terminal = isatty(STDOUT_FILENO);
    if (input_terminal && output_terminal) {
        options.config.display = DisplayKind::Terminal;
        return;
    }
    if (input_terminal && have_controlling_terminal()) {
        options.config.display = DisplayKind::Terminal;
        std::fprintf(stderr,
                     "%s: standard output is not a terminal: showing the screen on /dev/tty "
                     "(--display=terminal)\n",
                     name.c_str());
        return;
    }
    options.config.display = DisplayKind::Headless;
    std::fprintf(stderr, "%s: %s: running headless (--display=headless)\n", name.c_str(),
                 input_terminal ? "no controlling terminal" : "standard input is not a terminal");
}

// A window needs a display to open on: SDL would otherwise settle for its offscreen driver,
// and the chain would run unseen, with no input. SDL_VIDEODRIVER names a driver on purpose.
bool window_display_available() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        const char* value = std::getenv(name);
        if (value && value[0]) return true;
    }
    return false;
}

// The first program of a chain, started from Linux: `FILE` is its DOS image when it has
// one; otherwise DOS gives it a program segment prefix only.
int run_first_program(int argc, char** argv, ProgramEntry entry, bool carries_image,
                      const ProgramHelp& help) {
    const std::string name = program_name(argv[0]);
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    ParsedOptions options = parse_machine_options(arguments, false, adapter_has_mode);
    if (options.help) {
        std::fputs(program_help_text(name, help).c_str(), stdout);
        return std::fflush(stdout) == 0 ? 0 : EXIT_BAD_FILE;
    }
    if (options.version) {
        std::fputs(program_version_text(name).c_str(), stdout);
        return std::fflush(stdout) == 0 ? 0 : EXIT_BAD_FILE;
    }
    if (!options.error.empty()) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), options.error.c_str());
        return EXIT_BAD_OPTIONS;
    }
    if (carries_image && options.program_arguments.empty()) {
        std::fprintf(stderr, "%s: no program file given (usage: %s [MACHINE OPTION]... %s)\n",
                     name.c_str(), name.c_str(), help.arguments);
        return EXIT_BAD_OPTIONS;
    }
#ifndef ATELIER_WINDOW_FRONTEND
    if (options.config.display == DisplayKind::Window) {
        std::fprintf(stderr, "%s: --display=window is not available in this build\n", name.c_str());
        return EXIT_BAD_OPTIONS;
    }
#endif
    if (options.config.display == DisplayKind::Window && !window_display_available()) {
        std::fprintf(stderr,
                     "%s: --display=window needs a display, and DISPLAY and WAYLAND_DISPLAY "
                     "are unset\n",
                     name.c_str());
        return EXIT_BAD_OPTIONS;
    }
    std::string reason;
    std::vector<uint8_t> bytes;
    std::filesystem::path file;
    std::error_code ec;
    if (carries_image) {
        file = options.program_arguments[0];
        if (!read_file(file, &bytes, &reason)) {
            std::fprintf(stderr, "%s: %s: %s\n", name.c_str(), file.c_str(), reason.c_str());
            return EXIT_BAD_FILE;
        }
    }
    const std::filesystem::path root = carries_image
                                           ? std::filesystem::absolute(file, ec).parent_path()
                                           : std::filesystem::current_path(ec);
    if (!set_path(options.config.drive_root, root.string()) ||
        !set_path(options.config.program_dir, executable_directory())) {
        std::fprintf(stderr, "%s: the package directory's path is too long\n", name.c_str());
        return EXIT_BAD_FILE;
    }
    choose_display(options, name);
    // Declared before the front end and the Pc, so that it outlives both; made after the front
    // end, so that a front end that cannot run is refused before any machine exists.
    MachineMapping machine;
    std::unique_ptr<Frontend> frontend =
        make_frontend(options.config, carries_image ? file.filename().string() : name, &reason);
    if (!frontend) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), reason.c_str());
        return EXIT_BAD_OPTIONS;
    }
    machine = create_machine(options.config, &reason);
    if (!machine) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), reason.c_str());
        return EXIT_BAD_FILE;
    }
    MachineState* state = &machine.state();
    const std::vector<std::string> tail(options.program_arguments.begin() + (carries_image ? 1 : 0),
                                        options.program_arguments.end());
    const LoadResult loaded =
        load_first_program(*state, carries_image ? file.filename().string() : name + ".EXE",
                           carries_image ? &bytes : nullptr, tail);
    if (loaded.error) {
        std::fprintf(stderr, "%s: %s: %s\n", name.c_str(),
                     carries_image ? file.c_str() : name.c_str(), loaded.reason.c_str());
        return EXIT_BAD_FILE;
    }
    if (!frontend->start(*state, &reason)) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), reason.c_str());
        return EXIT_BAD_OPTIONS;
    }
    {
        ChainLock lock(*state);
        state->chain.depth = 1;
    }
    HostProcess services(machine);
    ProgramStart start = loaded.start;
    start.started_from_host = true;
    Pc pc(*state, services, start, board_bus(state->config));
    const ProgramOutcome outcome = run_entry(entry, pc);
    if (outcome.chain_ended) {
        frontend->chain_terminated(outcome.code);
        return outcome.code;
    }
    arena_free_owned(*state, start.psp_segment);
    frontend->program_ended(outcome.code);
    if (outcome.code != 0) {
        const std::string text = services.output_text();
        if (!text.empty()) {
            std::fprintf(stderr, "%s: %s%s", name.c_str(), text.c_str(),
                         text.back() == '\n' ? "" : "\n");
        }
    }
    return outcome.code;
}

// A write past the file-size limit (ulimit -f) then fails with EFBIG, which DOS reports as a
// full disk and the machine's start as a limit too small, instead of killing the program.
void ignore_file_size_signal() {
    std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace

int run_program_main(int argc, char** argv, ProgramEntry entry, const ProgramHelp& help) {
    ignore_file_size_signal();
    if (const char* machine = std::getenv(MACHINE_VARIABLE)) return run_attached(machine, entry);
    return run_first_program(argc, argv, entry, true, help);
}

int run_native_program_main(int argc, char** argv, ProgramEntry entry, const ProgramHelp& help) {
    ignore_file_size_signal();
    if (const char* machine = std::getenv(MACHINE_VARIABLE)) return run_attached(machine, entry);
    return run_first_program(argc, argv, entry, false, help);
}

int run_native_program_main(int argc, char** argv, ProgramEntry entry, const char* usage) {
    ProgramHelp help;
    help.arguments = usage;
    return run_native_program_main(argc, argv, entry, help);
}

}  // namespace platform
