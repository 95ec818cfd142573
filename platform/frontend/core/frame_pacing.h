// When a front end looks at the screen again: every frame while the program runs or for a
// moment after input or a change, now and then while the program sleeps for input, and at the
// blink rate while something blinks. Pure, so that each decision can be tested from its state.
#pragma once

#include <cstdint>
#include <limits>

namespace platform {

constexpr int FRAME_MS = 33;               // at most about 30 redraws a second
constexpr int IDLE_WAKE_MS = 500;          // a look at the screen while the program sleeps
constexpr int ACTIVE_LINGER_MS = 200;      // frames go on this long after input or a change
constexpr int BLINK_HALF_PERIOD_MS = 267;  // 16 frames of a 60 Hz display on, 16 off
constexpr int CHAIN_END_GRACE_MS = 1000;   // then the process ends without the chain
constexpr int64_t NO_DEADLINE = std::numeric_limits<int64_t>::max();

// Times on the host's monotonic clock, in ms.
struct PacingState {
    int64_t now_ms = 0;
    int64_t last_draw_ms = 0;
    bool active = false;    // the program runs, or input or a change came a moment ago
    bool blinking = false;  // the last frame showed cells or a cursor that blink
    int64_t own_deadline_ms = NO_DEADLINE;  // the front end's own: a lone ESC, a flash, a repaint
    int64_t end_deadline_ms = NO_DEADLINE;  // the chain is ending: its grace runs out
};

// How long the front end may sleep before it looks again: 0 to IDLE_WAKE_MS.
int next_wake_ms(const PacingState& p);

// A frame may be drawn once FRAME_MS have passed since the last.
constexpr bool frame_due(int64_t now_ms, int64_t last_draw_ms) {
    return now_ms >= last_draw_ms + FRAME_MS;
}

// Blinking cells and cursors are shown in the first half of each blink period.
constexpr bool blink_on(int64_t now_ms) {
    return (now_ms / BLINK_HALF_PERIOD_MS) % 2 == 0;
}

// The first change of the blink phase after `t_ms`.
constexpr int64_t next_blink_flip(int64_t t_ms) {
    return (t_ms / BLINK_HALF_PERIOD_MS + 1) * BLINK_HALF_PERIOD_MS;
}

}  // namespace platform
