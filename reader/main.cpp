/*
 * Hands the command line, the reader's entry function and the help text to the platform's runner,
 * whose result becomes the exit status.
 */
#include "platform/runner/runner.h"
#include "reader/startup.h"

namespace {

// Designated initialisers must keep the order in which ProgramHelp declares its members. Nothing
// ties this text to the key handlers or the exit codes, so a change there has to be repeated here
// by hand. The message quoted in the notes is a copy too: messages.h holds it in CP437 for the DOS
// screen, while this one goes out in the source's own encoding.
constexpr platform::ProgramHelp HELP = {
    .arguments = "FILE",
    .summary =
        "Shows the hypertext course FILE: a DOS executable that carries its own pages,\n"
        "buttons and records. The directory that holds FILE is drive C:, where the\n"
        "course's buttons find the programs they start.\n",
    .keys =
        "Keys: arrows, Home and End choose a button, Enter presses it, Esc goes back, F1\n"
        "shows the help window, F2 the summary page, F3 searches the pages for an\n"
        "expression and F4 goes on searching, PgUp and PgDn turn pages where the page\n"
        "allows it, F5 to F8 change the colours, Q quits. Mouse: a click selects a button\n"
        "and a second click presses it, the right button goes back, the middle button\n"
        "shows the summary page.\n",
    .exit_codes =
        "  0     the reader ended (it always ends with 0)\n"
        "  1     FILE is missing, unreadable, no DOS program or a damaged hypertext\n",
    // What a student or a teacher must know before opening a course.
    .notes =
        "A course is a program: open only courses you trust. Its buttons start the\n"
        "programs of its directory, outside programs linked there (with the button's\n"
        "words as their host arguments) and the command interpreter, which here is the\n"
        "host's shell: a button can run any host command. With --no-env the course has\n"
        "no COMSPEC and no button reaches the shell (it shows \"Chemin d'accès à\n"
        "COMMAND.COM non trouvé\" instead).\n",
};

}  // namespace

int main(int argc, char** argv) {
    // reader_main is passed as a function, not called here.
    return platform::run_program_main(argc, argv, reader::reader_main, HELP);
}
