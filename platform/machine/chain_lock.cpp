#include "platform/machine/chain_lock.h"

#include <cerrno>

#include "platform/machine/clock.h"

namespace platform {

void ChainLock::lock() {
    // A program that died holding the lock leaves it to the next one, which takes it over: each
    // change made under the lock is a store that leaves the state whole.
    if (pthread_mutex_lock(mutex_) == EOWNERDEAD) pthread_mutex_consistent(mutex_);
    held_ = true;
}

void ChainLock::unlock() {
    held_ = false;
    pthread_mutex_unlock(mutex_);
}

void ChainLock::wait(const WakeWord& word) {
    // Read under the lock: a change made after this, and its wake, come after the read.
    const uint32_t seen = wake_sequence(word);
    unlock();
    sleep_while_unchanged(word, seen);
    lock();
}

bool ChainLock::wait_until(const WakeWord& word, int64_t deadline_ms) {
    const uint32_t seen = wake_sequence(word);
    unlock();
    sleep_while_unchanged(word, seen, deadline_ms);
    lock();
    return host_monotonic_ms() < deadline_ms;
}

}  // namespace platform
