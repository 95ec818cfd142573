// The machine options that every program takes before its own arguments.
#pragma once

#include <string>
#include <vector>

#include "platform/machine/machine_state.h"

namespace platform {

struct ParsedOptions {
    MachineConfig config;
    std::vector<std::string> program_arguments;  // what follows the machine options
    bool help = false;
    std::string error;  // one line; empty when the options were good
};

ParsedOptions parse_machine_options(const std::vector<std::string>& arguments, bool on_a_tty);

// The text of --help, for a program named `program` that takes `usage` after the options.
std::string machine_options_help(const std::string& program, const std::string& usage);

}  // namespace platform
