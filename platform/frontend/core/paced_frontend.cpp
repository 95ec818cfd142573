/*
 * Runs the loop of a watched front end: sleep as long as next_wake_ms allows, take input, give the
 * program time to answer, then draw or fill the gap. Input and screen changes push active_until_
 * forward, which keeps the sleeps down to a frame. Once end_chain has set its deadline, the same
 * loop ends the process when the grace runs out.
 */
#include "platform/frontend/core/paced_frontend.h"

#include <unistd.h>

#include "platform/machine/chain_lock.h"
#include "platform/machine/clock.h"
#include "platform/machine/input_wait.h"

namespace platform {

void PacedFrontend::attach(MachineState& state) {
    FrontendCore::attach(state);
    // Beeps counted before this point do not ring.
    beeps_ = state.chain.beeps;
}

void PacedFrontend::run_frames() {
    while (!stopping()) {
        const bool input = take_events(next_timeout(host_monotonic_ms()));
        if (stopping()) break;
        if (input) {
            keep_active(host_monotonic_ms());
            wait_until_program_settles();
        }
        // Read again, since the sleep and the wait above may have used up a frame.
        const int64_t now = host_monotonic_ms();
        if (end_overdue(now)) end_now();
        if (frame_wanted() || frame_due(now, last_draw_)) {
            draw_frame(now);
        } else {
            between_frames();
        }
    }
}

void PacedFrontend::draw_frame(int64_t now_ms) {
    // Taken before drawing: a frame begun at 1000 makes the next due at 1033, however long drawing
    // takes.
    last_draw_ = now_ms;
    draw_screen(now_ms);
}

int PacedFrontend::next_timeout(int64_t now_ms) {
    PacingState p;
    p.now_ms = now_ms;
    p.last_draw_ms = last_draw_;
    p.active = active(now_ms);
    p.blinking = blinking_;
    p.own_deadline_ms = own_deadline_ms(now_ms);
    if (ending_) p.end_deadline_ms = end_deadline_;
    return next_wake_ms(p);
}

bool PacedFrontend::program_running() {
    ChainLock lock(state());
    return state().chain.waiting == 0;
}

bool PacedFrontend::active(int64_t now_ms) {
    return now_ms < active_until_ || program_running();
}

// The program takes the input and sleeps again, as a rule well within a frame: the frame then
// shows its answer in full.
void PacedFrontend::wait_until_program_settles() {
    MachineState& s = state();
    const int64_t deadline = host_monotonic_ms() + FRAME_MS;
    ChainLock lock(s);
    while (!program_sleeps_for_input(s) && !chain_terminating(s, nullptr) &&
           !s.chain.terminal_borrow_request && !stopping()) {
        // A program that keeps computing holds the frame back only until the deadline.
        if (!lock.wait_until(s.chain.program_waits, deadline)) break;
    }
}

bool PacedFrontend::screen_changed(const TextScreen& screen, int64_t now_ms) {
    const bool changed = !last_screen_ || *last_screen_ != screen;
    last_screen_ = screen;
    if (changed) keep_active(now_ms);
    return changed;
}

bool PacedFrontend::bell_rang(uint32_t beeps) {
    if (beeps == beeps_) return false;
    beeps_ = beeps;
    return true;
}

void PacedFrontend::end_chain(int status, int signal_number) {
    // The first request wins: a later one neither changes the status nor extends the grace.
    if (ending_) return;
    ending_ = true;
    ending_status_ = status;
    ending_signal_ = signal_number;
    end_deadline_ = host_monotonic_ms() + CHAIN_END_GRACE_MS;
    terminate_chain(state(), status);
}

void PacedFrontend::end_now() {
    before_exit_now(ending_signal_);
    _exit(ending_status_);
}

}  // namespace platform
