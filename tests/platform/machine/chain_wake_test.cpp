// The chain's lock and wake-ups when a process of the chain dies in the middle: asleep for
// input, or holding the lock. The processes here are forks of the test sharing its machine.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "platform/bios/bios.h"
#include "platform/machine/chain_lock.h"
#include "platform/machine/clock.h"
#include "platform/machine/input_wait.h"
#include "tests/support/child_process.h"
#include "tests/support/machine_fixture.h"

namespace platform_test {
namespace {

using platform::ChainLock;

constexpr uint16_t ENTER = 0x1C0D, ESC = 0x011B, F1 = 0x3B00;
constexpr int STATE_LIMIT_MS = 10000;

// Polls for a state the test waits for; false when it never comes.
bool eventually(const std::function<bool()>& condition) {
    return test_support::eventually(condition, STATE_LIMIT_MS, 1);
}

bool program_sleeps(MachineState& s) {
    ChainLock lock(s);
    return s.chain.waiting > 0;
}

// One round of what a front end does for a reader: a program sleeps for a key, the key comes.
void key_round(Machine& m, uint16_t key) {
    uint16_t got = 0;
    std::thread program([&] { got = m.intr(0x16, ax_call(0x0000)).ax; });
    ASSERT_TRUE(eventually([&] { return program_sleeps(m.state()); }));
    {
        ChainLock lock(m.state());
        platform::keyboard_push(m.state(), key);
    }
    platform::notify_input(m.state());
    program.join();
    EXPECT_EQ(got, key);
}

TEST(ChainWake, ProgramKilledAsleepForInputHoldsUpNoLaterWakeUp) {
    for (const int signal_number : {SIGKILL, SIGSEGV}) {
        SCOPED_TRACE(signal_number);
        Machine m;
        MachineState& s = m.state();
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            m.intr(0x16, ax_call(0x0000));
            _exit(0);
        }
        ASSERT_TRUE(
            eventually([&] { return program_sleeps(s) && test_support::process_asleep(child); }));
        kill(child, signal_number);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        {
            ChainLock lock(s);  // as the starter puts the count back once its child has ended
            s.chain.waiting = 0;
        }
        // Wake-ups go on for the programs that sleep next (a dead waiter on a process-shared
        // condition variable makes the second broadcast after it wait for ever).
        for (const uint16_t key : {ENTER, ESC, F1})
            key_round(m, key);
    }
}

TEST(ChainWake, LockOfAProgramKilledHoldingItPassesToTheNextTaker) {
    Machine m;
    MachineState& s = m.state();
    // The front end sleeps in a timed wait, which lets go of the lock meanwhile.
    bool woken_with_lock = false;
    std::thread front_end([&] {
        ChainLock lock(s);
        const int64_t deadline = platform::host_monotonic_ms() + STATE_LIMIT_MS;
        while (s.chain.waiting == 0 && platform::host_monotonic_ms() < deadline)
            lock.wait_until(s.chain.program_waits, deadline);
        woken_with_lock = s.chain.waiting == 1;
    });
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ChainLock lock(s);
        ++s.chain.waiting;
        platform::wake_all(s.chain.program_waits);
        kill(getpid(), SIGKILL);
        _exit(0);
    }
    ASSERT_EQ(waitpid(child, nullptr, 0), child);
    front_end.join();
    EXPECT_TRUE(woken_with_lock);
    // The lock still keeps out a second taker while one holds it.
    ChainLock lock(s);
    int second_try = 0;
    std::thread([&] { second_try = pthread_mutex_trylock(&s.chain.mutex); }).join();
    EXPECT_EQ(second_try, EBUSY);
}

}  // namespace
}  // namespace platform_test
