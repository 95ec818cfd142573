// INT 1Ah: the time-of-day tick count, 1,573,040 ticks a day (about 18.2 a second).
#include "platform/bios/bios.h"
#include "platform/machine/bios_data_area.h"
#include "platform/machine/clock.h"
#include "platform/machine/machine_state.h"
#include "platform/machine/pc.h"

namespace platform {

namespace {
constexpr int64_t TICKS_PER_DAY = 0x1800B0;
constexpr int64_t SECONDS_PER_DAY = 86400;
}  // namespace

// Scales the hundredths since midnight to ticks, rounding down: noon is 4,320,000 hundredths and
// gives 786,520 ticks. The product reaches about 1.4e13, hence the 64-bit arithmetic.
uint32_t timer_ticks(const MachineState& s) {
    const int64_t seconds = dos_clock_seconds(s) % SECONDS_PER_DAY;
    const int64_t hundredths = seconds * 100 + dos_clock_hundredths(s);
    return static_cast<uint32_t>(hundredths * TICKS_PER_DAY / (SECONDS_PER_DAY * 100));
}

void timer_bios(Pc& pc, Regs& r) {
    if (r.ah() != 0x00) return;
    const uint32_t ticks = timer_ticks(pc.state());
    // The data area gets the same count as CX:DX, low word first; noon is stored as 0058h, then
    // 000Ch.
    pc.write16(bda::SEGMENT, bda::TIMER_TICKS, static_cast<uint16_t>(ticks));
    pc.write16(bda::SEGMENT, bda::TIMER_TICKS + 2, static_cast<uint16_t>(ticks >> 16));
    r.cx = static_cast<uint16_t>(ticks >> 16);
    r.dx = static_cast<uint16_t>(ticks);
    // AL is the midnight flag, reported as clear on each call.
    r.set_al(0);
}

}  // namespace platform
