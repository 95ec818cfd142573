// The Linux side of a program of the package: machine options, the machine, DOS loading
// the program's file, the front end, and the exit status.
#pragma once

#include "platform/machine/pc.h"
#include "platform/runner/program_help.h"

namespace platform {

// For a program that runs from an executable image it carries (a hypertext, a picture):
// `program [machine options] FILE [arguments]`. Returns the process's exit status; `help`
// is what --help says of the program.
int run_program_main(int argc, char** argv, ProgramEntry entry, const ProgramHelp& help);

// For a Linux program of the package that brings no DOS image (the calculator, the
// recorder): `program [machine options] [arguments]`, the arguments becoming its command tail.
int run_native_program_main(int argc, char** argv, ProgramEntry entry, const ProgramHelp& help);
// The same, with only the usage line's arguments for --help (the tests' probe programs).
int run_native_program_main(int argc, char** argv, ProgramEntry entry, const char* usage);

// Started by another program of the chain, a program joins its machine: both functions do
// that by themselves when the environment says so.

}  // namespace platform
