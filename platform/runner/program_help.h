// What --help and --version say for a program of the package: its own arguments, keys and
// exit codes around the machine options and the front ends that every program shares.
#pragma once

#include <string>

namespace platform {

struct ProgramHelp {
    const char* arguments = "";   // the usage line's words after the machine options
    const char* summary = "";     // what the program does, its arguments: lines ended by \n
    const char* keys = "";        // the program's own keys, or empty
    const char* exit_codes = "";  // its own exit statuses, lines "  N     meaning\n"
    const char* notes = "";       // anything more a user must know before running it
};

// The whole --help text of `program`.
std::string program_help_text(const std::string& program, const ProgramHelp& help);

}  // namespace platform
