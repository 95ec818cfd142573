// A wake-up that the processes of a chain share: a sequence number in the shared mapping. A
// sleeper reads the number, checks its condition and sleeps only while the number is
// unchanged; a waker changes the state, then moves the number on and wakes every sleeper. A
// sleeper leaves nothing of itself in the word, so one that dies asleep holds up no one (a
// process-shared condition variable makes its next broadcast wait for every waiter, dead ones
// too).
#pragma once

#include <atomic>
#include <cstdint>

namespace platform {

struct WakeWord {
    std::atomic<uint32_t> sequence{0};
};
static_assert(std::atomic<uint32_t>::is_always_lock_free && sizeof(WakeWord) == sizeof(uint32_t),
              "the kernel sleeps on the word itself");

// The number to hand to sleep_while_unchanged, read before the sleeper looks at its condition.
uint32_t wake_sequence(const WakeWord& word);

// Moves the number on and wakes every sleeper, in every process; never waits.
void wake_all(WakeWord& word);

// Sleeps while the number is still `seen`, until woken or until `deadline_ms` on the host's
// monotonic clock (none when negative); it may also return early, so callers check again.
void sleep_while_unchanged(const WakeWord& word, uint32_t seen, int64_t deadline_ms = -1);

}  // namespace platform
