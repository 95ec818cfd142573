// The virtual clock: BIOS ticks and the DOS date and time, running from the machine's start.
#pragma once

#include <cstdint>

namespace platform {

struct MachineState;

int64_t host_monotonic_ns();
int64_t host_monotonic_ms();

// The machine's clock reads the host's monotonic clock, unless a harness that must not depend
// on time gives this process a source of its own (nanoseconds that never go back).
using ClockSource = int64_t (*)();
void set_machine_clock_source(ClockSource source);
int64_t machine_clock_ns();

// Local date and time now, seconds since 1970 (as the DOS clock shows it).
int64_t dos_clock_seconds(const MachineState& state);
// Hundredths of a second within the current second.
uint8_t dos_clock_hundredths(const MachineState& state);

struct DosDateTime {
    uint16_t year = 1980;
    uint8_t month = 1, day = 1, weekday = 0;
    uint8_t hour = 0, minute = 0, second = 0, hundredths = 0;
};
DosDateTime dos_date_time(const MachineState& state);

}  // namespace platform
