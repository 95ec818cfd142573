// The terminal and window front ends come from modules that a program opens for such a run
// only: the programs themselves link none of their libraries, and a module that is missing or
// does not open is refused in one line with status 2.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/harness.h"

namespace {

namespace fs = std::filesystem;
using test_support::RunResult;
using test_support::TempDir;

const fs::path DEMO_DIR = ATELIER_DEMO_DIR;

fs::path find_in_path(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        const fs::path candidate = fs::path(dir) / name;
        if (!dir.empty() && access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

// The libraries that ldd lists for `program`, by the names they are asked for.
std::vector<std::string> linked_libraries(const fs::path& ldd, const fs::path& program) {
    const std::string command = ldd.string() + " '" + program.string() + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string text;
    std::array<char, 4096> buffer;
    for (size_t n; pipe && (n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
        text.append(buffer.data(), n);
    EXPECT_TRUE(pipe && pclose(pipe) == 0) << command << ":\n" << text;
    std::vector<std::string> names;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string name;
        if (words >> name) names.push_back(fs::path(name).filename().string());
    }
    return names;
}

TEST(FrontendModules, ProgramsLinkOnlyTheCppRuntimeLibpngAndZlib) {
    const fs::path ldd = find_in_path("ldd");
    if (ldd.empty()) GTEST_SKIP() << "ldd is not installed";
    // The C and C++ runtimes, the sanitizers' when built with them, libpng and zlib (which a
    // Release build carries inside the programs).
    const std::regex allowed(
        "linux-vdso\\.so.*|ld-linux.*|lib(c|m|dl|rt|pthread|gcc_s|stdc\\+\\+|png16|z)\\.so.*|"
        "lib(a|ub|t)san\\.so.*");
    for (const char* program :
         {"hyperreader", "picstub", "picstub-svga", "taperbench", "postboard"}) {
        const std::vector<std::string> names =
            linked_libraries(ldd, test_support::bin_dir() / program);
        EXPECT_NE(std::find_if(names.begin(), names.end(),
                               [](const std::string& n) { return n.rfind("libc.so", 0) == 0; }),
                  names.end())
            << program << ": ldd listed no C library";
        for (const std::string& name : names)
            EXPECT_TRUE(std::regex_match(name, allowed)) << program << " links " << name;
    }
}

// A copy of the reader in DIR/bin, which looks for its modules where they are installed
// (DIR/lib/atelier, written as @LIB), then in DIR/bin. Each place holds under the module's name
// a copy of a file, "garbage", or nothing.
struct Layout {
    const char* display;
    const char* module;
    const char* in_lib;
    const char* in_bin;
    const char* refusal;  // what follows "is not available: ", DIR written as @
};

TEST(FrontendModules, MissingOrBrokenModuleIsRefusedInOneLineWithStatus2) {
    std::vector<Layout> layouts = {
        {"terminal", "atelier-frontend-terminal.so", nullptr, nullptr,
         "atelier-frontend-terminal.so is in neither @LIB nor @/bin"},
        {"terminal", "atelier-frontend-terminal.so", nullptr, "garbage",
         "@/bin/atelier-frontend-terminal.so: "},
        {"terminal", "atelier-frontend-terminal.so", ATELIER_FOREIGN_LIBRARY, nullptr,
         "@LIB/atelier-frontend-terminal.so is not a front-end module"},
        // The installed place comes first.
        {"terminal", "atelier-frontend-terminal.so", ATELIER_OTHER_BUILD_MODULE, "garbage",
         "@LIB/atelier-frontend-terminal.so is from another build of the package"},
    };
#ifdef ATELIER_WINDOW_BUILT
    layouts.push_back({"window", "atelier-frontend-window.so", nullptr, nullptr,
                       "atelier-frontend-window.so is in neither @LIB nor @/bin"});
    layouts.push_back({"window", "atelier-frontend-window.so", nullptr, "garbage",
                       "@/bin/atelier-frontend-window.so: "});
#endif
    for (const Layout& l : layouts) {
        SCOPED_TRACE(std::string(l.display) + " " + (l.in_lib ? l.in_lib : "-") + " " +
                     (l.in_bin ? l.in_bin : "-"));
        const TempDir dir("modules");
        const fs::path bin = dir.path / "bin";
        const fs::path lib = (bin / ATELIER_MODULE_DIR_FROM_BIN).lexically_normal();
        fs::create_directories(bin);
        fs::create_directories(lib);
        fs::copy_file(test_support::bin_dir() / "hyperreader", bin / "hyperreader");
        for (const auto& [what, place] : {std::pair{l.in_lib, lib}, {l.in_bin, bin}}) {
            if (!what) continue;
            const fs::path target = place / l.module;
            if (std::string(what) == "garbage")
                std::ofstream(target) << "not a library\n";
            else
                fs::copy_file(what, target);
        }
        const RunResult r = test_support::run_program(
            bin / "hyperreader", {std::string("--display=") + l.display, "COURS.EXE"}, DEMO_DIR,
            {"DISPLAY=:0", "SDL_VIDEODRIVER=dummy"});
        const std::string refusal =
            std::regex_replace(std::regex_replace(l.refusal, std::regex("@LIB"), lib.string()),
                               std::regex("@"), dir.path.string());
        EXPECT_EQ(r.exit_status, 2) << r.errors;
        EXPECT_EQ(r.errors.rfind(std::string("hyperreader: --display=") + l.display +
                                     " is not available: " + refusal,
                                 0),
                  0u)
            << r.errors;
        EXPECT_EQ(std::count(r.errors.begin(), r.errors.end(), '\n'), 1) << r.errors;
        EXPECT_EQ(r.output, "");
    }
}

}  // namespace
