/*
 * Puts a program to sleep on the chain's shared condition variables and ends the chain through
 * them. The sleeper tests its conditions under the chain lock and notify_input broadcasts under
 * it, so a wake-up cannot fall between test and sleep.
 */
#include "platform/machine/input_wait.h"

#include <atomic>

#include "platform/bios/bios.h"
#include "platform/machine/chain_lock.h"
#include "platform/machine/pc.h"
#include "platform/machine/process_services.h"

namespace platform {

namespace {
bool mouse_queue_empty(const MachineState& s) {
    return s.mouse.queue_head == s.mouse.queue_tail;
}
}  // namespace

bool chain_terminating(const MachineState& state, int* status) {
    // A negative status means the chain runs on. The atomic load lets wait_for_input ask after it
    // has released the lock.
    const int value = std::atomic_ref<const int32_t>(state.chain.terminate_status).load();
    if (value < 0) return false;
    if (status) *status = value;
    return true;
}

void wait_for_input(Pc& pc) {
    MachineState& s = pc.state();
    {
        ChainLock lock(s);
        ++s.chain.waiting;
        pthread_cond_broadcast(&s.chain.program_waits);
        // Tested again after each wake, since a wake can come with nothing to read.
        while (keyboard_empty(s) && mouse_queue_empty(s) && s.chain.terminate_status < 0) {
            pthread_cond_wait(&s.chain.input_ready, lock.native());
        }
        --s.chain.waiting;
    }
    int status = 0;
    if (chain_terminating(s, &status)) throw ChainTermination{status};
}

void terminate_chain(MachineState& s, int status) {
    if (s.chain.terminate_status < 0) s.chain.terminate_status = status;
    pthread_cond_broadcast(&s.chain.input_ready);
    pthread_cond_broadcast(&s.chain.program_waits);
    pthread_cond_broadcast(&s.chain.terminal_handover);
}

void notify_input(MachineState& state) {
    ChainLock lock(state);
    pthread_cond_broadcast(&state.chain.input_ready);
}

}  // namespace platform
