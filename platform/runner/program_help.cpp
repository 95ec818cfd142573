/*
 * Assembles the --help text from the program's own parts and the sections that the programs share,
 * in a fixed order with blank lines between sections. Optional parts that are empty vanish
 * together with their blank line. The fields must point to strings, as their first characters are
 * read without a null check.
 */
#include "platform/runner/program_help.h"

#include "platform/machine/machine_options.h"

namespace platform {

namespace {

constexpr char FRONT_ENDS[] =
    "Front ends:\n"
    "  terminal  the PC's screen in the terminal; Ctrl-C is the PC's Ctrl-Break,\n"
    "            Ctrl+\\ ends the whole chain of programs at once, Ctrl-Z suspends it\n"
    "  window    the PC's screen in a window, at 4:3 as on the PC's monitor; needs\n"
    "            a display (DISPLAY or WAYLAND_DISPLAY, or SDL_VIDEODRIVER naming\n"
    "            an SDL video driver); Ctrl-C is the PC's Ctrl-Break, Super+F (the\n"
    "            Windows key and F, which no PC program gets) toggles full screen,\n"
    "            Ctrl+\\ ends the chain at once, closing the window ends it as\n"
    "            quitting does (exit status 0)\n"
    "  headless  input from --script, screen dumps to --screen-out or standard\n"
    "            output; a graphics screen's dump is a PNG beside the dumps\n"
    "            (screen.N.png in the current directory when they go to standard\n"
    "            output, each said on standard error)\n";

// Status 2 is EXIT_BAD_OPTIONS in runner.cpp, so the two must change together.
constexpr char CHAIN_CODES[] =
    "  2     bad machine options, or the front end cannot start\n"
    "  250   headless: the script ran out while a program waited for input\n"
    "  130   Ctrl+\\ ended the chain (closing the window ends it with 0)\n"
    "  128+N the chain ended on signal N\n";

}  // namespace

std::string program_help_text(const std::string& program, const ProgramHelp& help) {
    // With the arguments "FILE", a program named demo gets "Usage: demo [MACHINE OPTION]... FILE".
    std::string text = "Usage: " + program + " [MACHINE OPTION]...";
    if (help.arguments[0]) text = text + " " + help.arguments;
    text += "\n";
    text += help.summary;
    if (help.keys[0]) {
        text += "\n";
        text += help.keys;
    }
    text += "\n";
    text += machine_options_help();
    text += "\n";
    text += FRONT_ENDS;
    if (help.notes[0]) {
        text += "\n";
        text += help.notes;
    }
    text += "\nExit status:\n";
    // The shared codes follow directly, so the program's own last line must end in a newline or
    // the two would run together.
    text += help.exit_codes;
    text += CHAIN_CODES;
    text += "\nSee also: man " + program + ", and the package's README.\n";
    return text;
}

}  // namespace platform
