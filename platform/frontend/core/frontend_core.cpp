/*
 * Starts and stops the front end's thread and brings input into the machine, changing shared state
 * under the chain lock before waking whoever sleeps.
 */
#include "platform/frontend/core/frontend_core.h"

#include "platform/machine/chain_lock.h"
#include "platform/machine/input_wait.h"

namespace platform {

void FrontendCore::start_thread() {
    stopping_.store(false);
    thread_ = std::thread([this] { thread_main(); });
}

void FrontendCore::stop_thread() {
    // A second stop, or one without a start, returns here.
    if (!thread_.joinable()) return;
    {
        ChainLock lock(*state_);
        stopping_.store(true);
    }
    wake_all(state_->chain.program_waits);
    wake_thread();
    thread_.join();
}

bool FrontendCore::deliver(const MachineInput& input) {
    MachineState& s = *state_;
    ChainLock lock(s);
    if (!put_input(s, input)) return false;
    notify_input(s);
    return true;
}

}  // namespace platform
