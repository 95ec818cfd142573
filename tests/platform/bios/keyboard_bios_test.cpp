// INT 16h: the BIOS keyboard buffer, and a program that waits for a key sleeping until one comes.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "platform/bios/bios.h"
#include "platform/machine/chain_lock.h"
#include "platform/machine/input_wait.h"
#include "platform/mouse/mouse_driver.h"
#include "tests/support/machine_fixture.h"

namespace platform_test {
namespace {

using namespace std::chrono_literals;
using platform::ChainLock;

constexpr uint16_t ENTER = 0x1C0D, ESC = 0x011B, F1 = 0x3B00, KEY_A = 0x1E61;
constexpr int BUFFER_KEYS = 15;  // 16 words, one always left free

bool push(MachineState& s, uint16_t code) {
    ChainLock lock(s);
    return platform::keyboard_push(s, code);
}

// The front end's side, on a thread of its own: once the program sleeps for input (or after
// a time-out, so that a program which spins instead still ends), it gives the input and
// wakes the program.
class LateInput {
  public:
    LateInput(MachineState& s, std::function<void(MachineState&)> give)
        : thread_([this, &s, give] {
              std::this_thread::sleep_for(20ms);
              const auto deadline = std::chrono::steady_clock::now() + 2s;
              while (std::chrono::steady_clock::now() < deadline) {
                  {
                      ChainLock lock(s);
                      if (s.chain.waiting > 0) {
                          saw_program_sleeping_ = true;
                          break;
                      }
                  }
                  std::this_thread::sleep_for(1ms);
              }
              {
                  ChainLock lock(s);
                  give(s);
              }
              platform::notify_input(s);
          }) {}
    ~LateInput() { join(); }
    void join() {
        if (thread_.joinable()) thread_.join();
    }
    bool saw_program_sleeping() {
        join();
        return saw_program_sleeping_;
    }

  private:
    std::atomic<bool> saw_program_sleeping_{false};
    std::thread thread_;
};

std::function<void(MachineState&)> key(uint16_t code) {
    return [code](MachineState& s) { platform::keyboard_push(s, code); };
}

TEST(KeyboardBios, PollTellsWhetherAKeyWaitsAndLeavesItThere) {
    Machine m;
    const Regs none = m.intr(0x16, ax_call(0x0100));
    EXPECT_TRUE(none.zero);

    ASSERT_TRUE(push(m.state(), F1));
    for (int i = 0; i < 3; ++i) {
        const Regs r = m.intr(0x16, ax_call(0x0100));
        EXPECT_FALSE(r.zero);
        EXPECT_EQ(r.ax, F1);
    }
    EXPECT_EQ(m.intr(0x16, ax_call(0x0000)).ax, F1);
    EXPECT_TRUE(platform::keyboard_empty(m.state()));
    EXPECT_TRUE(m.intr(0x16, ax_call(0x0100)).zero);
}

TEST(KeyboardBios, KeysComeOutInTheOrderTheyWentIn) {
    Machine m;
    for (const uint16_t code : {ENTER, ESC, F1})
        ASSERT_TRUE(push(m.state(), code));
    EXPECT_EQ(m.intr(0x16, ax_call(0x0000)).ax, ENTER);
    EXPECT_EQ(m.intr(0x16, ax_call(0x1000)).ax, ESC);  // the extended call reads the same buffer
    EXPECT_EQ(m.intr(0x16, ax_call(0x0000)).ax, F1);
    EXPECT_TRUE(platform::keyboard_empty(m.state()));
}

TEST(KeyboardBios, BufferHoldsFifteenKeysAndDropsTheSixteenth) {
    Machine m;
    MachineState& s = m.state();
    // Round the ring several times, so that every slot is the first one once.
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < BUFFER_KEYS; ++i)
            ASSERT_TRUE(push(s, static_cast<uint16_t>(KEY_A + round * 0x100 + i))) << i;
        EXPECT_FALSE(push(s, ENTER));
        for (int i = 0; i < BUFFER_KEYS; ++i) {
            ASSERT_EQ(m.intr(0x16, ax_call(0x0000)).ax, KEY_A + round * 0x100 + i) << i;
        }
        EXPECT_TRUE(platform::keyboard_empty(s));
        ASSERT_TRUE(push(s, ESC));  // one key more, so the next round starts elsewhere
        EXPECT_EQ(m.intr(0x16, ax_call(0x0000)).ax, ESC);
    }
}

TEST(KeyboardBios, FlushEmptiesTheBuffer) {
    Machine m;
    MachineState& s = m.state();
    for (const uint16_t code : {ENTER, ESC, F1})
        push(s, code);
    {
        ChainLock lock(s);
        platform::keyboard_flush(s);
    }
    EXPECT_TRUE(platform::keyboard_empty(s));
    EXPECT_TRUE(m.intr(0x16, ax_call(0x0100)).zero);
    ASSERT_TRUE(push(s, KEY_A));
    EXPECT_EQ(m.intr(0x16, ax_call(0x0000)).ax, KEY_A);
}

TEST(KeyboardBios, ReadOnAnEmptyBufferSleepsUntilAKeyIsPushed) {
    Machine m;
    LateInput input(m.state(), key(ENTER));
    EXPECT_EQ(m.intr(0x16, ax_call(0x0000)).ax, ENTER);
    EXPECT_TRUE(input.saw_program_sleeping());
    EXPECT_EQ(m.state().chain.waiting, 0u);
}

TEST(KeyboardBios, TwoEmptyPollsInARowSleepUntilInputArrives) {
    Machine m;
    EXPECT_TRUE(m.intr(0x16, ax_call(0x0100)).zero);  // the first returns at once
    LateInput input(m.state(), key(ESC));
    const Regs r = m.intr(0x16, ax_call(0x0100));
    EXPECT_FALSE(r.zero);
    EXPECT_EQ(r.ax, ESC);
    EXPECT_TRUE(input.saw_program_sleeping());
    EXPECT_EQ(m.intr(0x16, ax_call(0x0000)).ax, ESC);

    // A found key starts the count again: the next empty poll returns at once.
    EXPECT_TRUE(m.intr(0x16, ax_call(0x0100)).zero);
}

TEST(KeyboardBios, AMouseReportWakesASleepingPoll) {
    Machine m;
    m.intr(0x33, ax_call(0x0000));
    m.intr(0x16, ax_call(0x0100));
    LateInput input(m.state(), [](MachineState& s) { platform::mouse_queue_report(s, 1, 80, 16); });
    EXPECT_TRUE(m.intr(0x16, ax_call(0x0100)).zero);  // no key, but it returns
    EXPECT_TRUE(input.saw_program_sleeping());
    const Regs pos = m.intr(0x33, ax_call(0x0003));
    EXPECT_EQ(pos.bx, 1);
    EXPECT_EQ(pos.cx, 80);
    EXPECT_EQ(pos.dx, 16);
}

TEST(KeyboardBios, KeysTypedWhileTheProgramPollsComeOutInOrder) {
    // The front end's thread types while the program polls and reads: under the thread
    // sanitizer this also shows that both sides keep to the chain lock.
    Machine m;
    MachineState& s = m.state();
    constexpr int KEYS = 200;
    std::thread front_end([&s] {
        for (int i = 0; i < KEYS;) {
            bool pushed = false;
            {
                ChainLock lock(s);
                pushed = platform::keyboard_push(s, static_cast<uint16_t>(KEY_A + i));
            }
            platform::notify_input(s);
            if (pushed)
                ++i;
            else
                std::this_thread::yield();  // the buffer is full: the program reads on
        }
    });
    for (int i = 0; i < KEYS;) {
        if (m.intr(0x16, ax_call(0x0100)).zero) continue;
        ASSERT_EQ(m.intr(0x16, ax_call(0x0000)).ax, KEY_A + i) << i;
        ++i;
    }
    front_end.join();
}

TEST(KeyboardBios, ASleepingProgramEndsWhenTheChainIsToEnd) {
    Machine m;
    LateInput input(m.state(), [](MachineState& s) { s.chain.terminate_status = 250; });
    try {
        m.intr(0x16, ax_call(0x0000));
        ADD_FAILURE() << "INT 16h returned";
    } catch (const platform::ChainTermination& t) {
        EXPECT_EQ(t.status, 250);
    }
    EXPECT_TRUE(input.saw_program_sleeping());
}

// A harness that brings the input in the program's own thread: the BIOS asks it each time it
// finds nothing, and what it throws ends the call.
class FeedingServices final : public platform::ProcessServices {
  public:
    int run_program(Pc&, const platform::ProgramLaunch&) override { return -1; }
    void host_output(uint8_t) override {}
    void await_input(Pc& pc) override {
        ++asked;
        if (keys.empty()) throw platform::ChainTermination{250};
        ChainLock lock(pc.state());
        platform::keyboard_push(pc.state(), keys.back());
        keys.pop_back();
    }

    std::vector<uint16_t> keys;  // the last one first
    int asked = 0;
};

TEST(KeyboardBios, AHarnessInTheProgramsThreadIsAskedForInputWhenNoneWaits) {
    Machine m;
    FeedingServices services;
    services.keys = {ESC, ENTER};
    Pc pc(m.state(), services, ProgramStart{}, platform::board_bus(m.state().config));
    Regs r = ax_call(0x0000);
    pc.intr(0x16, r);
    EXPECT_EQ(r.ax, ENTER);
    EXPECT_EQ(services.asked, 1);

    r = ax_call(0x0100);
    pc.intr(0x16, r);  // the first empty poll returns at once
    EXPECT_TRUE(r.zero);
    r = ax_call(0x0100);
    pc.intr(0x16, r);
    EXPECT_FALSE(r.zero);
    EXPECT_EQ(r.ax, ESC);
    EXPECT_EQ(services.asked, 2);

    r = ax_call(0x0000);
    pc.intr(0x16, r);
    EXPECT_EQ(r.ax, ESC);
    try {
        r = ax_call(0x0000);
        pc.intr(0x16, r);
        ADD_FAILURE() << "INT 16h returned " << r.ax;
    } catch (const platform::ChainTermination& t) {
        EXPECT_EQ(t.status, 250);
    }
    EXPECT_EQ(m.state().chain.waiting, 0u);  // nobody slept
}

}  // namespace
}  // namespace platform_test
