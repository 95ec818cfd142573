// The shared memory mapping that holds the machine of a chain: the first program creates it,
// the programs it starts attach to the descriptor they inherit. The owner unmaps it and closes
// the descriptor when it goes.
#pragma once

#include <string>

#include "platform/machine/machine_state.h"

namespace platform {

class MachineMapping {
  public:
    MachineMapping() = default;  // holds no machine
    ~MachineMapping();
    MachineMapping(MachineMapping&& other) noexcept;
    MachineMapping& operator=(MachineMapping&& other) noexcept;
    MachineMapping(const MachineMapping&) = delete;
    MachineMapping& operator=(const MachineMapping&) = delete;

    // A new mapping with the machine of `config` in it as clear_machine leaves it, for the
    // board to power its devices on. Holds none, with a reason, on failure.
    static MachineMapping create(const MachineConfig& config, std::string* reason);

    // Joins the machine whose mapping a starting program handed down as descriptor `fd`; from
    // then on the mapping owns `fd`. Holds none, with a reason, on failure.
    static MachineMapping attach(int fd, std::string* reason);

    explicit operator bool() const { return state_ != nullptr; }
    MachineState& state() const { return *state_; }

    // What a started program inherits to attach to the same machine.
    int descriptor() const { return fd_; }

  private:
    MachineMapping(int fd, MachineState* state) : fd_(fd), state_(state) {}
    void release();

    int fd_ = -1;
    MachineState* state_ = nullptr;
};

}  // namespace platform
