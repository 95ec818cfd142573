#include "platform/machine/chain_lock.h"

#include <cerrno>

namespace platform {

void ChainLock::lock() {
    // A program that died holding the lock leaves it to the next one, which takes it over.
    if (pthread_mutex_lock(mutex_) == EOWNERDEAD) pthread_mutex_consistent(mutex_);
}
void ChainLock::unlock() {
    pthread_mutex_unlock(mutex_);
}

}  // namespace platform
