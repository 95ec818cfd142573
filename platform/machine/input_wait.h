// A program that finds no input sleeps here until the front end brings some.
#pragma once

namespace platform {

class Pc;
struct MachineState;

// Sleeps until a key is in the keyboard buffer or a mouse report is queued. Throws
// ChainTermination when the chain is to end meanwhile.
void wait_for_input(Pc& pc);

// The front end's side: wakes a sleeping program after it put input in under the chain lock.
void notify_input(MachineState& state);

// Tells every program of the chain and the front end to end with `status` (the first
// status set stays). It takes no lock, so that a signal's path or the emergency key never
// waits for a lock that a stuck program holds.
void terminate_chain(MachineState& state, int status);

// Input that the running program has not taken yet: a key in the BIOS keyboard buffer or a
// mouse report queued for the driver. The caller holds the chain lock.
bool input_queued(const MachineState& state);

// A program of the chain sleeps for input and none is queued: the screen is settled, and the
// front end may bring the next input. The caller holds the chain lock.
bool program_sleeps_for_input(const MachineState& state);

// Tells whether the chain has been told to end; the status to end with.
bool chain_terminating(const MachineState& state, int* status);

}  // namespace platform
