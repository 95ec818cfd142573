// The machine as a harness uses it: powered on again in place, and run on a clock of its own.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/board/board.h"
#include "platform/dos/memory_arena.h"
#include "platform/machine/clock.h"
#include "platform/machine/machine_options.h"
#include "tests/support/machine_fixture.h"

namespace platform_test {
namespace {

constexpr int64_t NS_PER_SECOND = 1'000'000'000;
constexpr uint32_t TICKS_IN_TEN_SECONDS = 182;  // 1,573,040 ticks a day

int64_t fixed_clock_ns = 0;
int64_t fixed_clock() {
    return fixed_clock_ns;
}

// Sets the process's clock source for one test and gives the host's back after it.
class FixedClock {
  public:
    FixedClock() {
        fixed_clock_ns = NS_PER_SECOND;
        platform::set_machine_clock_source(fixed_clock);
    }
    ~FixedClock() { platform::set_machine_clock_source(nullptr); }
};

uint32_t bios_ticks(Machine& m) {
    const Regs r = m.intr(0x1A, ax_call(0x0000));
    return uint32_t{r.cx} << 16 | r.dx;
}

// Also with a graphics mode at the start, whose memory a new machine finds clear already.
TEST(Machine, ResetPowersAUsedMachineOnAsANewOne) {
    for (const char* start_mode : {"--start-mode=03", "--start-mode=10"}) {
        const FixedClock clock;
        const std::vector<std::string> options = {"--adapter=ega", "--memory-top=8000",
                                                  "--clock=1994-09-05T08:30:00", start_mode};
        Machine used(options), fresh(options);
        MachineState& s = used.state();
        used.intr(0x10, ax_call(0x0010));  // a graphics mode
        used.pc().write8(0x1234, 0, 0x5A);
        used.pc().fill(platform::FarPtr{0x0100, 0xA000}, 0x200, 0xC3);  // into the planes
        platform::arena_allocate(s, 0x100, 0x0300);
        s.chain.depth = 3;
        s.chain.terminate_status = 250;
        fixed_clock_ns += 60 * NS_PER_SECOND;

        const platform::ParsedOptions parsed =
            platform::parse_machine_options(options, false, platform::adapter_has_mode);
        platform::power_on_machine(s, parsed.config);
        EXPECT_EQ(std::memcmp(s.memory, fresh.state().memory, sizeof s.memory), 0) << start_mode;
        EXPECT_EQ(std::memcmp(&s.video, &fresh.state().video, sizeof s.video), 0) << start_mode;
        EXPECT_EQ(s.chain.depth, 0u);
        EXPECT_EQ(s.chain.terminate_status, -1);
        EXPECT_EQ(platform::arena_largest_free(s), platform::arena_largest_free(fresh.state()));
        Machine started_now(options);  // the clock starts again at the reset
        EXPECT_EQ(bios_ticks(used), bios_ticks(started_now));
        EXPECT_NE(bios_ticks(used), bios_ticks(fresh));
    }
}

TEST(Machine, ClockRunsOnTheSourceTheProcessGives) {
    const FixedClock clock;
    Machine m({"--clock=1994-09-05T00:00:00"});
    EXPECT_EQ(bios_ticks(m), 0u);
    EXPECT_EQ(bios_ticks(m), 0u);  // no time passes between two reads
    fixed_clock_ns += 10 * NS_PER_SECOND;
    EXPECT_EQ(bios_ticks(m), TICKS_IN_TEN_SECONDS);
}

}  // namespace
}  // namespace platform_test
