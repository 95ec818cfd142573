// What stands in for a display on a machine that has none: the BIOS teletype prints its
// characters as lines, which the front ends show and the headless dump writes out.
#pragma once

#include <cstdint>

#include "platform/machine/machine_state.h"

namespace platform {

// One character of the teletype: CR goes back to the start of the line, LF to the next line,
// BS one column back; every other byte is printed, and a full line goes on on the next.
void teleprinter_print(MachineState& state, uint8_t ch);

}  // namespace platform
