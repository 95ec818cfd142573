#include "platform/dos/dos_execute.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/codepage/cp437.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_functions.h"
#include "platform/dos/drive.h"
#include "platform/dos/exe_header.h"
#include "platform/dos/host_file.h"
#include "platform/dos/image_kind.h"
#include "platform/dos/memory_arena.h"
#include "platform/dos/program_loader.h"
#include "platform/machine/chain_lock.h"
#include "platform/machine/input_wait.h"
#include "platform/machine/machine_state.h"
#include "platform/machine/pc.h"
#include "platform/machine/process_services.h"

namespace platform {

namespace {

constexpr uint16_t DOS_PATH_MAX = 128;
constexpr size_t MAX_IMAGE_BYTES = 1 << 20;
constexpr size_t HEAD_BYTES = 4096;
constexpr int FCB_COPY_BYTES = 16;
// This segment in the parameter block says that the parent passes no FCB, and the request's copy
// is then left unset.
constexpr uint16_t NO_FCB = 0xFFFF;
constexpr uint8_t TAB = 0x09;

std::string upper(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Reading stops after 128 bytes even without a NUL, and the offset wraps inside the segment as a
// 16-bit register would.
std::string read_asciiz(const Pc& pc, uint16_t segment, uint16_t offset) {
    std::string text;
    for (uint16_t i = 0; i < DOS_PATH_MAX; ++i) {
        const uint8_t ch = pc.read8(segment, static_cast<uint16_t>(offset + i));
        if (ch == 0) break;
        text.push_back(static_cast<char>(ch));
    }
    return text;
}

// The first bytes of a program file; false when it is no regular file, which is not opened
// (a FIFO would wait for a writer, a terminal for a key).
bool read_head(const std::string& path, size_t limit, std::vector<uint8_t>* bytes) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    const HostFile file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.is_open()) return false;
    // The path may name something else by the time it is opened, so the open descriptor is checked
    // too. O_NONBLOCK keeps the open itself from waiting on a FIFO that took the file's place.
    const bool regular = fstat(file.fd(), &st) == 0 && S_ISREG(st.st_mode);
    bytes->assign(regular ? limit : 0, 0);
    size_t got = 0;
    while (got < bytes->size()) {
        const ssize_t n = ::read(file.fd(), bytes->data() + got, bytes->size() - got);
        // A signal only interrupts the read, so it is tried again; the end of the file or another
        // error ends the loop, and the vector shrinks to what arrived.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    bytes->resize(got);
    return regular;
}

std::vector<uint8_t> read_far(const Pc& pc, FarPtr p, size_t n) {
    std::vector<uint8_t> bytes(n);
    pc.copy_out(bytes.data(), p, static_cast<uint32_t>(n));
    return bytes;
}

struct ParameterBlock {
    uint16_t environment_segment = 0;
    FarPtr tail, fcb1, fcb2;
};

// The block is seven words: the environment segment at 0, then far pointers at 2, 6 and 10, each
// with its offset before its segment.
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
    // The result has the PSP's form, a count, the characters and the end mark: the tail " A"
    // becomes 02 20 41 0D.
    std::vector<uint8_t> bytes{length};
    for (uint8_t i = 0; i < length; ++i) {
        bytes.push_back(pc.read8(tail.segment, static_cast<uint16_t>(tail.offset + 1 + i)));
    }
    bytes.push_back(COMMAND_TAIL_END);
    return bytes;
}

// The tail's characters as the host reads them: CP437 in UTF-8, but a tab stays the separator
// it is in a DOS command line rather than the glyph that the screen shows for 09h.
std::string tail_text(const std::vector<uint8_t>& tail) {
    std::string text;
    // The first byte is the count and the last the CR, so both are left out: of the four bytes 02
    // 20 41 0D only the middle two are converted.
    for (size_t i = 1; i + 1 < tail.size(); ++i) {
        if (tail[i] == TAB) {
            text.push_back('\t');
        } else {
            append_utf8(text, cp437_to_unicode(tail[i]));
        }
    }
    return text;
}

// A run of blanks or tabs separates only once and yields no empty words. Quotes have no special
// meaning and stay in the word.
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
    // The length test comes before the two characters are looked at, so a lone "/" at the end is
    // not read past. For " /C dir" the slash is at 1 and the shell gets " dir" as its command; a
    // tail of any other form starts the shell without arguments.
    if (at != std::string::npos && tail.size() >= at + 2 && tail[at] == '/' &&
        std::toupper(static_cast<unsigned char>(tail[at + 1])) == 'C') {
        return {program, "-c", tail.substr(at + 2)};
    }
    return {program};
}

// What the parent asks for: the program's DOS name and what its PSP and environment get.
LoadRequest read_request(const Pc& pc, const std::string& dos_name, uint16_t block_segment,
                         uint16_t block_offset) {
    const ParameterBlock block = read_parameter_block(pc, block_segment, block_offset);
    LoadRequest request;
    request.dos_name = dos_name;
    request.command_tail = read_tail(pc, block.tail);
    // Segment 0 in the block means that the child gets a copy of the parent's own environment,
    // whose segment stands in the parent's PSP.
    request.environment_source = block.environment_segment
                                     ? block.environment_segment
                                     : pc.read16(pc.program().psp_segment, psp::ENVIRONMENT);
    request.parent_psp = pc.program().psp_segment;
    if (block.fcb1.segment != NO_FCB) request.fcb1 = read_far(pc, block.fcb1, FCB_COPY_BYTES);
    if (block.fcb2.segment != NO_FCB) request.fcb2 = read_far(pc, block.fcb2, FCB_COPY_BYTES);
    return request;
}

// The program placed in memory and what the host runs for it; 0, or the DOS error that
// refuses the start.
uint16_t prepare_launch(MachineState& s, const ResolvedPath& resolved, bool interpreter,
                        const LoadRequest& request, ProgramLaunch* launch) {
    LoadResult loaded;
    if (interpreter) {
        launch->arguments = interpreter_arguments(tail_text(request.command_tail));
        launch->uses_host_terminal = true;
        loaded = load_native_program(s, request);
    } else {
        std::vector<uint8_t> head;
        if (!read_head(resolved.host_path, HEAD_BYTES, &head)) return DOS_ERROR_ACCESS_DENIED;
        // The second read replaces the head, so for an EXE both the classification and
        // load_program work on up to 1 MiB of the file.
        if (has_exe_signature(head) && !read_head(resolved.host_path, MAX_IMAGE_BYTES, &head))
            return DOS_ERROR_ACCESS_DENIED;
        const ImageKind kind = classify_image(head, resolved.host_path);
        const std::string runner = image_runner_name(kind);
        if (!runner.empty()) {
            const std::string runner_path = std::string(s.config.program_dir) + "/" + runner;
            // Tested before loading, so a runner that cannot be executed refuses the start while
            // nothing has been placed in memory yet.
            if (access(runner_path.c_str(), X_OK) != 0) return DOS_ERROR_BAD_FORMAT;
            launch->arguments = {runner_path, resolved.host_path};
            launch->joins_machine = true;
            loaded = load_program(s, head, request);
        } else if (kind == ImageKind::PlatformProgram || kind == ImageKind::HostProgram) {
            launch->arguments = {resolved.host_path};
            // A platform program joins the machine and is given no arguments here. A host program
            // does not join it, so it gets the terminal, and the command tail reaches it as
            // separate arguments.
            launch->joins_machine = kind == ImageKind::PlatformProgram;
            launch->uses_host_terminal = !launch->joins_machine;
            if (launch->uses_host_terminal) {
                for (const std::string& w : split_words(tail_text(request.command_tail)))
                    launch->arguments.push_back(w);
            }
            loaded = load_native_program(s, request);
        } else {
            return DOS_ERROR_BAD_FORMAT;
        }
    }
    launch->start = loaded.start;
    return loaded.error;
}

// Returns the DOS error code, 0 when the program ran; *exit_code gets its exit code.
uint16_t execute(Pc& pc, const std::string& dos_path, uint16_t block_segment, uint16_t block_offset,
                 uint8_t* exit_code) {
    MachineState& s = pc.state();
    const ResolvedPath resolved = resolve_dos_file(s.config.drive_root, "", dos_path);
    // Only a missing file turns the name into the host shell: a COMMAND.COM that exists on the
    // drive is started like any other program, and other errors, such as a missing path, are
    // returned.
    const bool interpreter =
        resolved.error == DOS_ERROR_FILE_NOT_FOUND && upper(dos_path) == BUILTIN_INTERPRETER;
    if (resolved.error && !interpreter) return resolved.error;

    const LoadRequest request = read_request(
        pc, interpreter ? BUILTIN_INTERPRETER : resolved.dos_path, block_segment, block_offset);
    ProgramLaunch launch;
    if (const uint16_t error = prepare_launch(s, resolved, interpreter, request, &launch))
        return error;

    uint32_t depth = 0;
    {
        // The lock covers the counter alone and is released before the child starts, so it is not
        // held for the child's whole run.
        ChainLock lock(s);
        depth = ++s.chain.depth;
    }
    const int code = pc.services().run_program(pc, launch);
    {
        ChainLock lock(s);
        // Set from the remembered value rather than counted down: if this start made the depth 2
        // and the child left it at 3, it still returns to 1.
        s.chain.depth = depth - 1;
    }
    // Done before the outcome is looked at, so the child's memory is freed whether it ran, could
    // not be run or the whole chain is ending.
    arena_free_owned(s, launch.start.psp_segment);
    int status = 0;
    // An ending chain takes precedence over the child's code: the exception unwinds this program
    // as well instead of returning to it.
    if (chain_terminating(s, &status)) throw ChainTermination{status};
    // A negative code is no exit code but a failed run, and *exit_code is left alone.
    if (code < 0) return DOS_ERROR_FILE_NOT_FOUND;
    *exit_code = static_cast<uint8_t>(code);
    return 0;
}

}  // namespace

void dos_execute(Pc& pc, Regs& r) {
    if (r.al() != EXEC_LOAD_AND_RUN) {
        r.carry = true;
        r.ax = DOS_ERROR_FUNCTION;
        return;
    }
    uint8_t code = 0;
    const uint16_t error = execute(pc, read_asciiz(pc, r.ds, r.dx), r.es, r.bx, &code);
    if (error) {
        r.carry = true;
        r.ax = error;
        return;
    }
    // Stored only after a successful run, so a refused start leaves the previous program's code
    // for DOS_GET_EXIT_CODE.
    pc.services().last_exit_code = code;
    r.carry = false;
}

}  // namespace platform
