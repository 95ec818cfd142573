// A host program (the shell, an outside viewer) borrows the terminal from the terminal front
// end, which lives in the first program of the chain, and gives it back when it ends.
#pragma once

namespace platform {

struct MachineState;

// Asks the front end to give the terminal back to the host and waits until it has; returns
// at once when the screen is not shown on the terminal.
void borrow_host_terminal(MachineState& state);

// Tells the front end to take the terminal again and waits until it has.
void return_host_terminal(MachineState& state);

}  // namespace platform
