#include "platform/machine/machine_state.h"

#include <cstring>
#include <new>

#include "platform/machine/clock.h"

namespace platform {

namespace {

// Process-shared, so that every program of the chain takes the same lock; robust, so that a
// program that dies holding it leaves it to the next taker.
void init_chain_lock(ChainState& chain) {
    pthread_mutexattr_t mutex_attr;
    pthread_mutexattr_init(&mutex_attr);
    pthread_mutexattr_setpshared(&mutex_attr, PTHREAD_PROCESS_SHARED);
    pthread_mutexattr_setrobust(&mutex_attr, PTHREAD_MUTEX_ROBUST);
    pthread_mutex_init(&chain.mutex, &mutex_attr);
    pthread_mutexattr_destroy(&mutex_attr);
}

}  // namespace

void clear_machine(MachineState& state, const MachineConfig& config, bool storage_zero) {
    // Default-initialised: the records get their defaults, the memories (which have no
    // initialiser) keep what the storage holds.
    new (&state) MachineState;
    if (!storage_zero) {
        std::memset(state.memory, 0, sizeof state.memory);
        std::memset(state.video.memory, 0, sizeof state.video.memory);
    }
    state.config = config;
    state.clock.host_start_ns = machine_clock_ns();
    state.clock.dos_start_seconds = config.clock_start_seconds;
    init_chain_lock(state.chain);
}

}  // namespace platform
