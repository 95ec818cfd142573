#include "platform/machine/chain_lock.h"

namespace platform {

void ChainLock::lock() {
    pthread_mutex_lock(mutex_);
}
void ChainLock::unlock() {
    pthread_mutex_unlock(mutex_);
}

}  // namespace platform
