// The lock that the programs of a chain and the front end take around shared input state.
#pragma once

#include <pthread.h>

#include "platform/machine/machine_state.h"

namespace platform {

class ChainLock {
  public:
    explicit ChainLock(MachineState& state) : mutex_(&state.chain.mutex) { lock(); }
    ~ChainLock() { unlock(); }
    ChainLock(const ChainLock&) = delete;
    ChainLock& operator=(const ChainLock&) = delete;

    void lock();
    void unlock();
    pthread_mutex_t* native() { return mutex_; }

  private:
    pthread_mutex_t* mutex_;
};

}  // namespace platform
