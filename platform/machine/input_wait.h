// A program that finds no input sleeps here until the front end brings some.
#pragma once

namespace platform {

class Pc;
struct MachineState;

// Sleeps until a key is in the keyboard buffer or a mouse report is queued. Throws
// ChainTermination when the chain is to end meanwhile.
void wait_for_input(Pc& pc);

// The front end's side: wakes a sleeping program after it put input in (takes the lock).
void notify_input(MachineState& state);

// Tells every program of the chain and the front end to end with `status` (the first
// status set stays); the caller holds the chain lock.
void terminate_chain(MachineState& state, int status);

// Tells whether the chain has been told to end; the status to end with.
bool chain_terminating(const MachineState& state, int* status);

}  // namespace platform
