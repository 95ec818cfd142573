#include "platform/machine/wake_word.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <climits>
#include <ctime>

#include "platform/machine/clock.h"

namespace platform {

namespace {

constexpr int64_t MS_PER_SECOND = 1000;
constexpr int64_t NS_PER_MS = 1'000'000;
#ifdef ATELIER_TSAN
// ThreadSanitizer runs a signal's handler only once the thread comes back into the C library,
// which a bare futex sleep never does: there the sleep ends now and then, and callers check
// again, as they always may.
constexpr int64_t SANITIZER_SLICE_MS = 20;
#endif

// Not FUTEX_PRIVATE_FLAG: the word lives in a mapping that other processes share.
uint32_t* futex_address(const WakeWord& word) {
    return reinterpret_cast<uint32_t*>(const_cast<std::atomic<uint32_t>*>(&word.sequence));
}

}  // namespace

uint32_t wake_sequence(const WakeWord& word) {
    return word.sequence.load();
}

void wake_all(WakeWord& word) {
    word.sequence.fetch_add(1);
    syscall(SYS_futex, futex_address(word), FUTEX_WAKE, INT_MAX, nullptr, nullptr, 0);
}

void sleep_while_unchanged(const WakeWord& word, uint32_t seen, int64_t deadline_ms) {
#ifdef ATELIER_TSAN
    const int64_t slice_end = host_monotonic_ms() + SANITIZER_SLICE_MS;
    if (deadline_ms < 0 || deadline_ms > slice_end) deadline_ms = slice_end;
#endif
    timespec deadline{};
    if (deadline_ms >= 0) {
        deadline.tv_sec = static_cast<time_t>(deadline_ms / MS_PER_SECOND);
        deadline.tv_nsec = static_cast<long>(deadline_ms % MS_PER_SECOND * NS_PER_MS);
    }
    // FUTEX_WAIT_BITSET takes an absolute time on CLOCK_MONOTONIC, the clock of host_monotonic_ms.
    syscall(SYS_futex, futex_address(word), FUTEX_WAIT_BITSET, seen,
            deadline_ms >= 0 ? &deadline : nullptr, nullptr, FUTEX_BITSET_MATCH_ANY);
}

}  // namespace platform
