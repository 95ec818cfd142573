#include "platform/frontend/core/frame_pacing.h"

#include <algorithm>

namespace platform {

int next_wake_ms(const PacingState& p) {
    const int64_t next_frame = p.last_draw_ms + FRAME_MS;
    int64_t wake = p.active ? next_frame : p.now_ms + IDLE_WAKE_MS;
    // The phase that changed after the last frame, but never sooner than a frame after it.
    if (p.blinking) wake = std::min(wake, std::max(next_blink_flip(p.last_draw_ms), next_frame));
    wake = std::min({wake, p.own_deadline_ms, p.end_deadline_ms});
    return static_cast<int>(std::clamp<int64_t>(wake - p.now_ms, 0, IDLE_WAKE_MS));
}

}  // namespace platform
