/*
 * Checks how the host terminal is borrowed from the front end and given back. A request word and a
 * released word in the shared chain state are changed under the chain lock, and one wait queue
 * announces both. A helper thread answers for the front end while the test body makes the two
 * blocking calls. The second test covers machines where nothing would answer, so both calls must
 * come back by themselves.
 */
#include "platform/frontend/terminal/terminal_handover.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/board/board.h"
#include "platform/machine/chain_lock.h"

namespace platform {
namespace {

MachineMapping machine_for(DisplayKind display) {
    MachineConfig config;
    config.display = display;
    std::string reason;
    MachineMapping machine = create_machine(config, &reason);
    EXPECT_TRUE(machine) << reason;
    return machine;
}

// Stands in for the front end's thread: answers one borrow and one return, as the terminal
// front end does, and notes what it saw.
struct StandInFrontEnd {
    explicit StandInFrontEnd(MachineState& s) : state(s) {
        thread = std::thread([this] {
            ChainLock lock(state);
            // The request is tested again after each wait, so a wake that concerns the other word
            // only leads to another wait.
            while (state.chain.terminal_borrow_request == 0)
                lock.wait(state.chain.terminal_handover);
            state.chain.terminal_released = 1;
            wake_all(state.chain.terminal_handover);
            while (state.chain.terminal_borrow_request != 0)
                lock.wait(state.chain.terminal_handover);
            // Set before the released word is cleared, so a return that waits for that word to be
            // 0 cannot come back while the flag is still false.
            took_back = true;
            state.chain.terminal_released = 0;
            wake_all(state.chain.terminal_handover);
        });
    }
    // The join ends only after both a borrow and a return, since the thread waits for each of
    // them.
    ~StandInFrontEnd() { thread.join(); }

    MachineState& state;
    std::atomic<bool> took_back{false};
    std::thread thread;
};

TEST(TerminalHandover, BorrowWaitsUntilTheFrontEndHasLetGoAndReturnUntilItHasTakenItBack) {
    const MachineMapping machine = machine_for(DisplayKind::Terminal);
    ASSERT_TRUE(machine);
    MachineState* s = &machine.state();
    StandInFrontEnd front_end(*s);
    borrow_host_terminal(*s);
    {
        ChainLock lock(*s);
        EXPECT_EQ(s->chain.terminal_borrow_request, 1u);
        EXPECT_EQ(s->chain.terminal_released, 1u);
    }
    return_host_terminal(*s);
    EXPECT_TRUE(front_end.took_back);
    // Declared after front_end, so the lock is released before the thread is joined.
    ChainLock lock(*s);
    EXPECT_EQ(s->chain.terminal_borrow_request, 0u);
    EXPECT_EQ(s->chain.terminal_released, 0u);
}

TEST(TerminalHandover, WithoutTheTerminalOrAtTheChainsEndNothingWaits) {
    const MachineMapping headless_machine = machine_for(DisplayKind::Headless);
    ASSERT_TRUE(headless_machine);
    MachineState* headless = &headless_machine.state();
    borrow_host_terminal(*headless);  // no front end answers: it must not wait
    EXPECT_EQ(headless->chain.terminal_borrow_request, 0u);
    return_host_terminal(*headless);

    const MachineMapping ending_machine = machine_for(DisplayKind::Terminal);
    ASSERT_TRUE(ending_machine);
    MachineState* ending = &ending_machine.state();
    // With a status set the chain is ending. No thread answers here, so a borrow that waited would
    // hang the test.
    ending->chain.terminate_status = 130;
    borrow_host_terminal(*ending);
    return_host_terminal(*ending);
    EXPECT_EQ(ending->chain.terminal_borrow_request, 0u);
}

}  // namespace
}  // namespace platform
