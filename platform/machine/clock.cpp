/*
 * Derives the DOS date and time from a start value plus the time elapsed on the machine clock.
 * That clock is the installed source, or the host's monotonic clock when there is none. The
 * host_monotonic functions bypass the source, so deadlines built on them follow real time.
 */
#include "platform/machine/clock.h"

#include <ctime>

#include "platform/machine/machine_state.h"

namespace platform {

namespace {
constexpr int64_t NS_PER_SECOND = 1'000'000'000;
ClockSource machine_clock_source = nullptr;
}  // namespace

int64_t host_monotonic_ns() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t{ts.tv_sec} * NS_PER_SECOND + ts.tv_nsec;
}

int64_t host_monotonic_ms() {
    return host_monotonic_ns() / (NS_PER_SECOND / 1000);
}

void set_machine_clock_source(ClockSource source) {
    machine_clock_source = source;
}

int64_t machine_clock_ns() {
    return machine_clock_source ? machine_clock_source() : host_monotonic_ns();
}

static int64_t elapsed_ns(const MachineState& s) {
    // The start must have been read from the same clock, or the difference means nothing.
    return machine_clock_ns() - s.clock.host_start_ns;
}

int64_t dos_clock_seconds(const MachineState& s) {
    return s.clock.dos_start_seconds + elapsed_ns(s) / NS_PER_SECOND;
}

uint8_t dos_clock_hundredths(const MachineState& s) {
    // An elapsed 2,345,678,901 ns leaves 345,678,901 past the second, giving 34.
    return static_cast<uint8_t>((elapsed_ns(s) % NS_PER_SECOND) / (NS_PER_SECOND / 100));
}

DosDateTime dos_date_time(const MachineState& s) {
    // The seconds count local time as if it were UTC, so gmtime gives the local fields back.
    const time_t t = static_cast<time_t>(dos_clock_seconds(s));
    tm fields{};
    gmtime_r(&t, &fields);
    DosDateTime d;
    // The tm structure counts years from 1900 and months from 0.
    d.year = static_cast<uint16_t>(fields.tm_year + 1900);
    d.month = static_cast<uint8_t>(fields.tm_mon + 1);
    d.day = static_cast<uint8_t>(fields.tm_mday);
    d.weekday = static_cast<uint8_t>(fields.tm_wday);
    d.hour = static_cast<uint8_t>(fields.tm_hour);
    d.minute = static_cast<uint8_t>(fields.tm_min);
    d.second = static_cast<uint8_t>(fields.tm_sec);
    d.hundredths = dos_clock_hundredths(s);
    return d;
}

}  // namespace platform
