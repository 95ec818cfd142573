// The headless harness's script parser on any text: it accepts or names the line it refuses,
// and what it accepts names lines of the text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/frontend/headless/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<platform::ScriptCommand> commands;
    std::string error;
    const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
    if (!platform::parse_script(text, &commands, &error)) {
        if (error.rfind("script line ", 0) != 0) {
            std::fprintf(stderr, "script: a refusal names no line: %s\n", error.c_str());
            std::abort();
        }
        return 0;
    }
    for (const platform::ScriptCommand& c : commands) {
        if (c.line < 1 || c.line > lines) {
            std::fprintf(stderr, "script: a command of line %d in %d lines\n", c.line, lines);
            std::abort();
        }
    }
    return 0;
}
