// Runs a program of the package headless, the way a test or an acceptance check does:
// machine options and a script in, the screen dumps and the exit status out.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace test_support {

// One `dump` of a text mode: the header line, 25 rows of glyphs and 25 rows of hex cells; on
// a machine without a display the teleprinter's 25 lines and no cells.
struct ScreenDump {
    std::string header;             // "--- screen mode=03 cursor=..." (without the newline)
    std::vector<std::string> text;  // 25 rows of 80 glyphs, UTF-8
    std::vector<std::string> hex;   // 25 rows of 160 hex digit pairs

    bool is_text() const { return !hex.empty(); }
    bool no_display() const;  // "--- screen none ..."
    uint8_t char_at(int row, int column) const;
    uint8_t attr_at(int row, int column) const;
    // The glyphs of one row from column `from`, `count` characters (UTF-8).
    std::string row_text(int row, int from = 0, int count = 80) const;
    // A field of the header, such as "mode", "cursor", "shape", "pointer", "beeps".
    std::string field(const std::string& name) const;
};

struct RunResult {
    int exit_status = -1;
    std::string output;  // everything written to the screen-out stream
    std::string errors;  // standard error
    std::vector<ScreenDump> dumps;
    std::string end_line;  // "--- end: exit 0" or "--- end: input exhausted"

    const ScreenDump& last() const { return dumps.back(); }
};

// The directory of the built programs (build/bin).
std::filesystem::path bin_dir();
// The directory of the tests' own executables and probe programs (build/tests-bin).
std::filesystem::path test_bin_dir();
// A fresh empty directory for one test, removed by the caller or left in /tmp.
std::filesystem::path make_temp_dir(const std::string& tag);

// A fresh directory for one test (its path canonical), removed with everything in it when the
// test ends.
class TempDir {
  public:
    explicit TempDir(const std::string& tag);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path path;
};

// The whole of a file, byte for byte; empty where it cannot be read.
std::string read_file(const std::filesystem::path& path);

// Limits set on the program's process before it starts; 0 is none.
struct HostLimits {
    uint64_t file_size_bytes = 0;  // RLIMIT_FSIZE, as `ulimit -f` sets it
};

// Runs build/bin/<program> (or a probe program of build/tests-bin) with `args` (machine options and
// the program's own arguments) and
// `--display=headless --script=<file holding script>`, in `working_dir`.
RunResult run_headless(const std::string& program, const std::vector<std::string>& args,
                       const std::string& script,
                       const std::filesystem::path& working_dir = std::filesystem::current_path(),
                       const HostLimits& limits = {});

// Runs `program` (a path) with `args` exactly as given, in `working_dir`, standard input from
// /dev/null; its environment changed by `environment` ("NAME=VALUE" sets, "NAME" unsets).
// `output` is its standard output, `errors` its standard error; no dumps are parsed.
RunResult run_program(const std::filesystem::path& program, const std::vector<std::string>& args,
                      const std::filesystem::path& working_dir,
                      const std::vector<std::string>& environment = {});

// Parses the dumps out of a screen-out stream.
std::vector<ScreenDump> parse_dumps(const std::string& output);

}  // namespace test_support
