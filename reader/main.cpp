#include "platform/runner/runner.h"
#include "reader/startup.h"

namespace {

// What a student or a teacher must know before opening a course.
constexpr char TRUST_NOTE[] =
    "\n"
    "A course is a program: open only courses you trust. Its buttons start the programs of\n"
    "its directory, outside programs linked there (with the button's words as their host\n"
    "arguments) and the command interpreter, which here is the host's shell: a button can\n"
    "run any host command. With --no-env the course has no COMSPEC and no button reaches\n"
    "the shell (it shows \"Chemin d'accès à COMMAND.COM non trouvé\" instead).\n";

}  // namespace

int main(int argc, char** argv) {
    return platform::run_program_main(argc, argv, reader::reader_main, TRUST_NOTE);
}
