// What --help says of the two picture programs.
#pragma once

#include "platform/runner/program_help.h"

namespace picture {

// Both help entries share this text, so a change here shows in both programs. The numbers must
// agree with the EXIT_ constants passed to exit_program. Status 1 covers two different failures,
// so a caller cannot tell them apart by the code alone.
constexpr char PICTURE_EXIT_CODES[] =
    "  0     the picture was shown (or the version notice or usage printed)\n"
    "  1     detection found no graphics card: \"No graphics card available\"; or FILE\n"
    "        is missing, unreadable or no DOS program\n"
    "  2     the card cannot show a picture of this colour depth (\"Inappropriate\n"
    "        video card\")\n";

// The claim about switches rests on picture_stub_main, which calls parse_switches for the later
// build only. Designated initializers must keep the order in which ProgramHelp declares its
// fields.
constexpr platform::ProgramHelp PICSTUB_HELP = {
    .arguments = "FILE",
    .summary =
        "Shows the self-displaying picture FILE of the earlier build: detects the\n"
        "display adapter, sets a graphics mode that can show the picture, draws it from\n"
        "the top-left corner, waits for a key and returns to text mode. It reads no\n"
        "switches.\n",
    .keys = "Keys: any key ends the picture.\n",
    .exit_codes = PICTURE_EXIT_CODES,
};

// The promise to return to text mode has the exception listed under /DIS: restore_text_mode does
// nothing in this build when keep_graphics is set. Adjacent literals join into one string, so each
// line needs its own newline.
constexpr platform::ProgramHelp PICSTUB_SVGA_HELP = {
    .arguments = "FILE [SWITCH]...",
    .summary =
        "Shows the self-displaying picture FILE of the later build: detects the display\n"
        "adapter or takes it from a switch, sets a graphics mode that can show the\n"
        "picture, draws it, waits for a key and returns to text mode. The words after\n"
        "FILE are its DOS command line, switches in any case:\n"
        "  /CGA /EGA /VGA /HER  take that card (/VGA for VGA and super-VGA cards)\n"
        "  /PAR /ATI /TRI /TNG  take that super-VGA chipset (Paradise, ATI, Trident\n"
        "                       8900, Tseng Labs 4000) for pictures of more than 16\n"
        "                       colours; others go to the VGA\n"
        "  /VER                 print the version notice and end\n"
        "  /DIS                 keep the graphics mode at the end\n"
        "  ?                    print the switches and the version notice and end\n",
    .keys = "Keys: any key ends the picture.\n",
    .exit_codes = PICTURE_EXIT_CODES,
};

}  // namespace picture
