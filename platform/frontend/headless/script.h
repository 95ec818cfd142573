// The headless harness's script: one command a line, '#' starts a comment.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct ScriptCommand {
    enum class Kind { Ahead, Key, Mouse, Break, Dump, DumpPng };
    Kind kind = Kind::Dump;
    uint16_t key_code = 0;
    uint16_t x = 0, y = 0, buttons = 0;
    std::string path;
    int line = 0;
};

// The commands of a script text; `type TEXT` becomes one Key a character. False with a
// message naming the line when a line is not understood.
bool parse_script(const std::string& text, std::vector<ScriptCommand>* commands,
                  std::string* error);

}  // namespace platform
