// The lock that the programs of a chain and the front end take around shared input state, and
// the sleep on a wake word under it.
#pragma once

#include <pthread.h>

#include <cstdint>

#include "platform/machine/machine_state.h"

namespace platform {

class ChainLock {
  public:
    explicit ChainLock(MachineState& state) : mutex_(&state.chain.mutex) { lock(); }
    ~ChainLock() {
        if (held_) unlock();
    }
    ChainLock(const ChainLock&) = delete;
    ChainLock& operator=(const ChainLock&) = delete;

    void lock();
    void unlock();

    // Lets go of the lock, sleeps until `word` is woken, and takes the lock again. The caller
    // checks its condition before and after, in a loop.
    void wait(const WakeWord& word);
    // The same, but no later than `deadline_ms` on the host's monotonic clock; false once the
    // deadline has passed.
    bool wait_until(const WakeWord& word, int64_t deadline_ms);

  private:
    pthread_mutex_t* mutex_;
    bool held_ = false;
};

}  // namespace platform
