/*
 * Builds a shell command for a program under test, runs it with a 60-second timeout, and gathers
 * its exit status and output files into a RunResult. Each run gets its own scratch directory,
 * which is removed once the files have been read into strings. Headless runs also pass a script
 * file in, then cut the screen output into ScreenDump records, whose accessors decode characters,
 * attributes and header fields on demand. Both kinds of run quote their paths and arguments for
 * the shell and turn the raw wait status into an exit status at the end.
 */
#include "tests/support/harness.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

#include "tests/support/child_process.h"

namespace test_support {

namespace {

// The index in a UTF-8 string of the n-th character.
size_t utf8_index(const std::string& s, int n) {
    size_t i = 0;
    for (int count = 0; i < s.size() && count < n; ++count) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte alone gives the sequence length: 0x41 advances by 1, 0xC3 by 2, 0xE2 by 3,
        // and 0xF0 or above by 4.
        i += c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    }
    return i;
}

// Inside single quotes the shell expands nothing, so only the quote itself needs care: it closes
// the string, adds an escaped quote and reopens, turning it's into 'it'\''s'.
std::string shell_quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

// std::system, with the limits set in the child before the shell starts.
int run_shell(const std::string& command, const HostLimits& limits) {
    if (limits.file_size_bytes == 0) return std::system(command.c_str());
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        // Soft and hard limit are equal, and both survive exec, so they reach the shell, the
        // program and the files the shell redirects to.
        const rlimit limit{limits.file_size_bytes, limits.file_size_bytes};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(127);
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        // Reached only if execl fails. _exit skips the stdio flush and exit handlers that the
        // child copied from the test process.
        _exit(127);
    }
    int status = 0;
    // A signal can interrupt the wait while the child is still running, so EINTR means wait again.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return status;
}

}  // namespace

uint8_t ScreenDump::char_at(int row, int column) const {
    // A cell is four hex digits, character first: column 3 reads digits 12 and 13 here, and
    // attr_at reads 14 and 15. A dump without cells makes at() throw.
    return static_cast<uint8_t>(std::stoi(hex.at(row).substr(column * 4, 2), nullptr, 16));
}

uint8_t ScreenDump::attr_at(int row, int column) const {
    return static_cast<uint8_t>(std::stoi(hex.at(row).substr(column * 4 + 2, 2), nullptr, 16));
}

std::string ScreenDump::row_text(int row, int from, int count) const {
    const std::string& r = text.at(row);
    // Columns are counted in characters but substr wants bytes, so both ends are converted. A
    // range past the end of the row is cut short.
    const size_t a = utf8_index(r, from), b = utf8_index(r, from + count);
    return r.substr(a, b - a);
}

bool ScreenDump::no_display() const {
    return header.rfind("--- screen none ", 0) == 0;
}

std::string ScreenDump::field(const std::string& name) const {
    // The space before and the equals sign after make the whole name match, so "mode" does not
    // find "submode=".
    std::string key(1, ' ');
    key += name;
    key += '=';
    const size_t at = header.find(key);
    if (at == std::string::npos) return "";
    const size_t start = at + key.size();
    // For the last field find returns npos, and substr clamps the huge count to the end of the
    // header.
    return header.substr(start, header.find(' ', start) - start);
}

std::filesystem::path bin_dir() {
    if (const char* dir = std::getenv("ATELIER_BIN_DIR")) return dir;
    return ATELIER_BIN_DIR;
}

std::filesystem::path test_bin_dir() {
    return ATELIER_TEST_BIN_DIR;
}

std::filesystem::path make_temp_dir(const std::string& tag) {
    std::random_device rd;
    std::string name = "atelier-";
    name += tag;
    name += '-';
    name += std::to_string(getpid());
    name += '-';
    name += std::to_string(rd());
    const auto dir = std::filesystem::temp_directory_path() / name;
    std::filesystem::create_directories(dir);
    return dir;
}

// canonical needs an existing path, so the directory is created first; symbolic links in the
// temporary path are then resolved.
TempDir::TempDir(const std::string& tag) : path(std::filesystem::canonical(make_temp_dir(tag))) {}

TempDir::~TempDir() {
    // The error_code overload reports failure without throwing, which a destructor must not do.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<ScreenDump> parse_dumps(const std::string& output) {
    std::vector<ScreenDump> dumps;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("--- screen ", 0) != 0) continue;
        ScreenDump d;
        d.header = line;
        // A graphics header is kept without rows; the lines after it are skipped by the prefix
        // test above.
        if (line.find(" graphics=") == std::string::npos) {
            for (int i = 0; i < 25 && std::getline(in, line); ++i)
                d.text.push_back(line);
            // The conditions before getline are tested first, so no line is consumed after row 25
            // or for a dump without a display, and the next header stays unread.
            for (int i = 0; i < 25 && !d.no_display() && std::getline(in, line); ++i)
                d.hex.push_back(line);
        }
        dumps.push_back(d);
    }
    return dumps;
}

RunResult run_headless(const std::string& program, const std::vector<std::string>& args,
                       const std::string& script, const std::filesystem::path& working_dir,
                       const HostLimits& limits) {
    const auto dir = make_temp_dir("run");
    const auto script_file = dir / "script.txt";
    const auto out_file = dir / "screen.txt";
    const auto err_file = dir / "stderr.txt";
    // The temporary stream closes at the end of this statement, so the script is fully written
    // before the program starts.
    std::ofstream(script_file, std::ios::binary) << script;
    // A program of the package, else one of the tests' probe programs.
    std::filesystem::path path = bin_dir() / program;
    if (!std::filesystem::exists(path)) path = test_bin_dir() / program;
    std::ostringstream command;
    command << "cd " << shell_quote(working_dir.string()) << " && exec timeout 60 "
            << shell_quote(path.string())
            << " --display=headless --script=" << shell_quote(script_file.string())
            << " --screen-out=" << shell_quote(out_file.string());
    for (const std::string& a : args)
        command << ' ' << shell_quote(a);
    command << " </dev/null 2>" << shell_quote(err_file.string());
    const int status = run_shell(command.str(), limits);
    RunResult r;
    r.exit_status = exit_status_of(status);
    r.output = read_file(out_file);
    r.errors = read_file(err_file);
    r.dumps = parse_dumps(r.output);
    const size_t end = r.output.rfind("--- end: ");
    // The last end marker counts, cut before its newline, or at the end of the output if there is
    // none.
    if (end != std::string::npos) r.end_line = r.output.substr(end, r.output.find('\n', end) - end);
    std::filesystem::remove_all(dir);
    return r;
}

RunResult run_program(const std::filesystem::path& program, const std::vector<std::string>& args,
                      const std::filesystem::path& working_dir,
                      const std::vector<std::string>& environment) {
    const auto dir = make_temp_dir("program");
    const auto out_file = dir / "stdout.txt";
    const auto err_file = dir / "stderr.txt";
    std::ostringstream command;
    // exec replaces the shell, so the status comes from env and what it starts in turn: timeout,
    // which inherits the changed environment and passes it to the program.
    command << "cd " << shell_quote(working_dir.string()) << " && exec env";
    for (const std::string& e : environment)  // env takes its -u before the settings
        if (e.find('=') == std::string::npos) command << " -u " << shell_quote(e);
    for (const std::string& e : environment)
        if (e.find('=') != std::string::npos) command << ' ' << shell_quote(e);
    command << " timeout 60 " << shell_quote(program.string());
    for (const std::string& a : args)
        command << ' ' << shell_quote(a);
    command << " </dev/null >" << shell_quote(out_file.string()) << " 2>"
            << shell_quote(err_file.string());
    const int status = std::system(command.str().c_str());
    RunResult r;
    r.exit_status = exit_status_of(status);
    r.output = read_file(out_file);
    r.errors = read_file(err_file);
    std::filesystem::remove_all(dir);
    return r;
}

}  // namespace test_support
