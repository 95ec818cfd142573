/*
 * Exchanges the terminal through two flags guarded by the chain lock: the caller writes
 * terminal_borrow_request, broadcasts, then waits on the same condition until terminal_released
 * has changed.
 */
#include "platform/frontend/terminal/terminal_handover.h"

#include "platform/machine/chain_lock.h"
#include "platform/machine/machine_state.h"

namespace platform {

void borrow_host_terminal(MachineState& s) {
    if (s.config.display != DisplayKind::Terminal) return;
    ChainLock lock(s);
    s.chain.terminal_borrow_request = 1;
    pthread_cond_broadcast(&s.chain.terminal_handover);
    // Tested again after each wake; a terminate_status of 0 or more also ends the wait, so
    // returning does not prove the release.
    while (s.chain.terminal_released == 0 && s.chain.terminate_status < 0) {
        pthread_cond_wait(&s.chain.terminal_handover, lock.native());
    }
}

void return_host_terminal(MachineState& s) {
    if (s.config.display != DisplayKind::Terminal) return;
    ChainLock lock(s);
    s.chain.terminal_borrow_request = 0;
    pthread_cond_broadcast(&s.chain.terminal_handover);
    while (s.chain.terminal_released != 0 && s.chain.terminate_status < 0) {
        pthread_cond_wait(&s.chain.terminal_handover, lock.native());
    }
}

}  // namespace platform
