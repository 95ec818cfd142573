/*
 * Each call sets the request flag under the chain lock, wakes the waiters and sleeps until
 * terminal_released agrees with it.
 */
#include "platform/frontend/terminal/terminal_handover.h"

#include "platform/machine/chain_lock.h"
#include "platform/machine/input_wait.h"
#include "platform/machine/machine_state.h"

namespace platform {

void borrow_host_terminal(MachineState& s) {
    if (s.config.display != DisplayKind::Terminal) return;
    ChainLock lock(s);
    s.chain.terminal_borrow_request = 1;
    wake_all(s.chain.terminal_handover);
    // The flag is tested again after each wake-up. A terminating chain also ends the wait, so
    // returning does not prove the release.
    while (s.chain.terminal_released == 0 && !chain_terminating(s, nullptr))
        lock.wait(s.chain.terminal_handover);
}

void return_host_terminal(MachineState& s) {
    if (s.config.display != DisplayKind::Terminal) return;
    ChainLock lock(s);
    s.chain.terminal_borrow_request = 0;
    wake_all(s.chain.terminal_handover);
    while (s.chain.terminal_released != 0 && !chain_terminating(s, nullptr))
        lock.wait(s.chain.terminal_handover);
}

}  // namespace platform
