#include "platform/runner/runner.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/codepage/cp437.h"
#include "platform/dos/dos.h"
#include "platform/dos/memory_arena.h"
#include "platform/dos/program_loader.h"
#include "platform/frontend/frontend.h"
#include "platform/machine/machine.h"
#include "platform/machine/machine_options.h"
#include "platform/machine/process_services.h"

namespace platform {

namespace {

constexpr int EXIT_BAD_OPTIONS = 2;
constexpr int EXIT_BAD_FILE = 1;
constexpr size_t MAX_PROGRAM_FILE_BYTES = 1 << 20;

class HostProcess final : public ProcessServices {
  public:
    uint16_t execute(Pc&, const std::string&, uint16_t, uint16_t, uint8_t*) override {
        return DOS_ERROR_FILE_NOT_FOUND;
    }
    void host_output(uint8_t ch) override { output_.push_back(static_cast<char>(ch)); }

    // What DOS printed, as the host shows it: CP437 to UTF-8, NUL bytes and CRs left out.
    std::string output_text() const {
        std::string clean;
        for (char c : output_) {
            if (c != '\0' && c != '\r') clean.push_back(c);
        }
        return cp437_to_utf8(clean);
    }

  private:
    std::string output_;
};

std::string program_name(const char* argv0) {
    return std::filesystem::path(argv0).filename().string();
}

bool read_file(const std::filesystem::path& path, std::vector<uint8_t>* bytes,
               std::string* reason) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        *reason = "no such file";
        return false;
    }
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size > MAX_PROGRAM_FILE_BYTES) {
        *reason = "not a DOS executable (larger than 1 MB)";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in && !in.eof()) {
        *reason = "cannot be read";
        return false;
    }
    return true;
}

// DOS's view of a host file name: its 8.3 name in upper case on drive C:.
std::string dos_name(const std::filesystem::path& path) {
    std::string name = path.filename().string();
    for (char& c : name)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return "C:\\" + name;
}

std::vector<uint8_t> command_tail(const std::vector<std::string>& arguments) {
    std::string text;
    for (size_t i = 1; i < arguments.size(); ++i)
        text += " " + arguments[i];
    if (text.size() > COMMAND_TAIL_MAX) text.resize(COMMAND_TAIL_MAX);
    std::vector<uint8_t> tail;
    tail.reserve(text.size() + 2);
    tail.push_back(static_cast<uint8_t>(text.size()));
    for (char c : text)
        tail.push_back(static_cast<uint8_t>(c));
    tail.push_back(0x0D);
    return tail;
}

std::unique_ptr<Frontend> make_frontend(DisplayKind kind) {
    if (kind == DisplayKind::Terminal) return make_terminal_frontend();
    return make_headless_frontend();
}

}  // namespace

int run_program_main(int argc, char** argv, ProgramEntry entry) {
    const std::string name = program_name(argv[0]);
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const ParsedOptions options =
        parse_machine_options(arguments, isatty(STDIN_FILENO) && isatty(STDOUT_FILENO));
    if (options.help) {
        std::fputs(machine_options_help(name, "FILE").c_str(), stdout);
        return 0;
    }
    if (!options.error.empty()) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), options.error.c_str());
        return EXIT_BAD_OPTIONS;
    }
    if (options.program_arguments.empty()) {
        std::fprintf(stderr, "%s: no program file given (usage: %s [machine options] FILE)\n",
                     name.c_str(), name.c_str());
        return EXIT_BAD_OPTIONS;
    }
    if (options.config.display == DisplayKind::Window) {
        std::fprintf(stderr, "%s: --display=window is not available in this build\n", name.c_str());
        return EXIT_BAD_OPTIONS;
    }
    const std::filesystem::path file = options.program_arguments[0];
    std::vector<uint8_t> bytes;
    std::string reason;
    if (!read_file(file, &bytes, &reason)) {
        std::fprintf(stderr, "%s: %s: %s\n", name.c_str(), file.c_str(), reason.c_str());
        return EXIT_BAD_FILE;
    }
    MachineState* state = create_machine(options.config, &reason);
    if (!state) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), reason.c_str());
        return EXIT_BAD_FILE;
    }
    LoadRequest request;
    request.dos_name = dos_name(file);
    request.command_tail = command_tail(options.program_arguments);
    const LoadResult loaded = load_program(*state, bytes, request);
    if (loaded.error) {
        std::fprintf(stderr, "%s: %s: %s\n", name.c_str(), file.c_str(), loaded.reason.c_str());
        return EXIT_BAD_FILE;
    }
    std::unique_ptr<Frontend> frontend = make_frontend(options.config.display);
    if (!frontend->start(*state, &reason)) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), reason.c_str());
        return EXIT_BAD_OPTIONS;
    }
    state->chain.depth = 1;
    HostProcess services;
    ProgramStart start = loaded.start;
    start.started_from_host = true;
    Pc pc(*state, services, start);
    int code = 0;
    try {
        entry(pc);
    } catch (const ProgramExit& e) {
        code = e.code;
    } catch (const ChainTermination& t) {
        frontend->chain_terminated(t.status);
        return t.status;
    }
    arena_free_owned(*state, start.psp_segment);
    frontend->program_ended(code);
    if (code != 0) {
        const std::string text = services.output_text();
        if (!text.empty()) {
            std::fprintf(stderr, "%s: %s%s", name.c_str(), text.c_str(),
                         text.back() == '\n' ? "" : "\n");
        }
    }
    return code;
}

}  // namespace platform
