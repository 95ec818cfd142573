/*
 * Puts a program to sleep on the shared chain state until input or an end status arrives; the
 * count of sleepers and the input checks rely on the chain lock, while the end status is an atomic
 * that is read and set without it.
 */
#include "platform/machine/input_wait.h"

#include "platform/machine/bios_data_area.h"
#include "platform/machine/chain_lock.h"
#include "platform/machine/pc.h"
#include "platform/machine/process_services.h"

namespace platform {

bool input_queued(const MachineState& s) {
    return bda::keyboard_holds_key(s) || s.mouse.queue_head != s.mouse.queue_tail;
}

bool program_sleeps_for_input(const MachineState& s) {
    return s.chain.waiting > 0 && !input_queued(s);
}

bool chain_terminating(const MachineState& state, int* status) {
    const int value = state.chain.terminate_status.load();
    if (value < 0) return false;
    if (status) *status = value;
    return true;
}

void wait_for_input(Pc& pc) {
    MachineState& s = pc.state();
    {
        ChainLock lock(s);
        ++s.chain.waiting;
        wake_all(s.chain.program_waits);
        // Tested again after each wake, since a wake alone proves neither input nor an end.
        while (!input_queued(s) && !chain_terminating(s, nullptr))
            lock.wait(s.chain.input_ready);
        --s.chain.waiting;
    }
    int status = 0;
    if (chain_terminating(s, &status)) throw ChainTermination{status};
}

void terminate_chain(MachineState& s, int status) {
    int32_t going_on = -1;
    // Swaps only from -1, which stands for going on: once 3 is set, a later 5 changes nothing.
    s.chain.terminate_status.compare_exchange_strong(going_on, status);
    wake_all(s.chain.input_ready);
    wake_all(s.chain.program_waits);
    wake_all(s.chain.terminal_handover);
}

void notify_input(MachineState& state) {
    wake_all(state.chain.input_ready);
}

}  // namespace platform
