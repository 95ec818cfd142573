// What every front end shares, whatever it shows the machine on: the machine it serves, the
// thread it runs on beside the first program, and the way its input goes into the machine.
#pragma once

#include <atomic>
#include <thread>

#include "platform/frontend/core/machine_input.h"
#include "platform/frontend/frontend.h"

namespace platform {

class FrontendCore : public Frontend {
  protected:
    // The front end that derives stops the thread in its own destructor, while its members
    // that the thread uses are still there.
    ~FrontendCore() override = default;

    virtual void attach(MachineState& state) { state_ = &state; }
    MachineState& state() const { return *state_; }

    // Runs thread_main() on a thread of its own.
    void start_thread();
    // Tells the thread to stop, wakes it wherever it sleeps and waits until it has ended.
    void stop_thread();
    bool stopping() const { return stopping_.load(); }
    virtual void thread_main() = 0;
    // Wakes the thread from a sleep of its own (a poll, an event queue); a sleep on the
    // chain's program_waits is woken by stop_thread itself.
    virtual void wake_thread() {}

    // Takes the chain lock, puts the input in and wakes the program; false when the input
    // found no room.
    bool deliver(const MachineInput& input);

  private:
    MachineState* state_ = nullptr;
    std::thread thread_;
    // Set under the chain lock, so that a thread that looked at it there before it sleeps on a
    // wake word of the chain is woken after it.
    std::atomic<bool> stopping_{false};
};

}  // namespace platform
