// Where the machine meets a person or a test: the front end runs beside the first program
// of the chain, shows the screen and brings the input.
#pragma once

#include <memory>
#include <string>

#include "platform/machine/machine_state.h"

namespace platform {

class Frontend {
  public:
    virtual ~Frontend() = default;
    // Before the first program runs; false with a one-line reason when it cannot start.
    virtual bool start(MachineState& state, std::string* error) = 0;
    // The first program has ended by itself with this DOS exit code.
    virtual void program_ended(int exit_code) = 0;
    // The chain was ended at once (the front end itself asked for it, or a signal).
    virtual void chain_terminated(int status) = 0;
};

std::unique_ptr<Frontend> make_headless_frontend();
std::unique_ptr<Frontend> make_terminal_frontend();

}  // namespace platform
