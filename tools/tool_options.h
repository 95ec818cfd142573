// The command line of the tools: getopt_long over their long options, each option handed to
// the tool, and the first fault said in one line.
#pragma once

#include <getopt.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/version.h"

namespace tools {

// Reads the options of argv with `long_options` (and -h), giving each to `take(id, value)`,
// which answers a reason when the value is not right. Returns the first reason, "" when all
// were right; optind then indexes the first word that is no option.
template <typename Take>
std::string parse_tool_options(int argc, char** argv, const option* long_options, Take take) {
    optind = 0;
    opterr = 0;
    for (;;) {
        const int at = std::max(optind, 1);
        const int id = getopt_long(argc, argv, ":h", long_options, nullptr);
        if (id == -1) return "";
        const std::string word = at < argc ? argv[at] : "";
        const std::string named =
            word.rfind("--", 0) == 0 ? word : std::string("-") + static_cast<char>(optopt);
        if (id == ':') return "option '" + named + "' takes a value";
        if (id == '?') return "unknown or malformed option '" + named + "'";
        const std::string reason = take(id, optarg ? optarg : "");
        if (!reason.empty()) return reason;
    }
}

// -h/--help or --version: `help` or the version line on standard output; false when standard
// output could not take it.
inline bool print_help_or_version(const char* program, const char* help, bool want_help) {
    std::fputs(want_help ? help : platform::program_version_text(program).c_str(), stdout);
    return std::fflush(stdout) == 0;
}

// --min-alloc's value: the paragraphs a program asks for beyond its image, 0 to FFFFh.
inline std::string parse_min_alloc(const std::string& value, std::optional<uint16_t>* paragraphs) {
    constexpr unsigned long MAX_MIN_ALLOC = 0xFFFF;
    char* end = nullptr;
    const unsigned long n = std::strtoul(value.c_str(), &end, 0);
    if (value.empty() || value[0] == '-' || *end != '\0' || n > MAX_MIN_ALLOC)
        return "--min-alloc takes a number from 0 to 65535, not '" + value + "'";
    *paragraphs = static_cast<uint16_t>(n);
    return "";
}

}  // namespace tools
