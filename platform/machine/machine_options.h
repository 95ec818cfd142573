// The machine options that every program takes before its own arguments.
#pragma once

#include <string>
#include <vector>

#include "platform/machine/machine_state.h"

namespace platform {

struct ParsedOptions {
    MachineConfig config;
    std::vector<std::string> program_arguments;  // what follows the machine options
    bool help = false;                           // -h or --help
    bool version = false;                        // --version
    bool display_given = false;                  // --display chose the front end; else on_a_tty did
    std::string error;                           // one line; empty when the options were good
};

// Whether the display adapter (with its super-VGA chipset) has a BIOS video mode: the video
// adapters' own table, which the board hands in (platform/board).
using VideoModeCheck = bool (*)(AdapterKind adapter, uint8_t mode, SvgaChipset svga);

// Parses with getopt_long: --opt=value or --opt value; the options end at the first word that
// is none (the program's FILE) or after "--". `on_a_tty` picks the front end when --display
// does not; a --start-mode is checked with `has_mode`.
ParsedOptions parse_machine_options(const std::vector<std::string>& arguments, bool on_a_tty,
                                    VideoModeCheck has_mode);

// The machine options' part of --help.
std::string machine_options_help();

}  // namespace platform
