// Creating the machine that a chain of programs shares, or joining the one that a parent
// program made.
#pragma once

#include <string>

#include "platform/machine/machine_state.h"

namespace platform {

// A new machine in a shared mapping, powered on with `config`. Null with a reason on failure.
MachineState* create_machine(const MachineConfig& config, std::string* reason);

// Powers a machine on again in place with `config`, as create_machine leaves it, for a harness
// that runs program after program in one process. No program or front end may be using it.
void reset_machine(MachineState& state, const MachineConfig& config);

// Joins the machine whose mapping a starting program handed down as descriptor `fd`.
MachineState* attach_machine(int fd, std::string* reason);

// The file descriptor of the mapping, which a started program inherits.
int machine_descriptor();

}  // namespace platform
