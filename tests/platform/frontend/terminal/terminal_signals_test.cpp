/*
 * Checks installing and removing the signal handlers as a pair: removal brings back the
 * dispositions found at install, and a noted signal both makes the returned descriptor readable
 * and sets its bit for take_noted_signals.
 */
#include "platform/frontend/terminal/terminal_signals.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>

namespace platform::terminal {
namespace {

void earlier_handler(int) {}

void (*handler_of(int signal_number))(int) {
    // With a null new action sigaction changes nothing and only reports the current one.
    struct sigaction action {};
    sigaction(signal_number, nullptr, &action);
    return action.sa_handler;
}

TEST(TerminalSignals, HandlersInPlaceBeforeComeBackAndNotedSignalsWakeThePipe) {
    std::signal(SIGTERM, earlier_handler);
    std::signal(SIGWINCH, SIG_DFL);
    const int wake = install_signal_handlers();
    ASSERT_GE(wake, 0);
    EXPECT_NE(handler_of(SIGTERM), earlier_handler);
    EXPECT_NE(handler_of(SIGSEGV), SIG_DFL);
    EXPECT_NE(handler_of(SIGINT), SIG_IGN);  // caught, so started programs get the default

    raise(SIGWINCH);
    char byte = 0;
    EXPECT_EQ(read(wake, &byte, 1), 1);
    EXPECT_EQ(take_noted_signals(), signal_bit(SIGWINCH));
    // Taking the set empties it, so a second call finds 0.
    EXPECT_EQ(take_noted_signals(), 0u);
    raise(SIGINT);  // dropped: the test goes on

    remove_signal_handlers();
    EXPECT_EQ(handler_of(SIGTERM), earlier_handler);
    EXPECT_EQ(handler_of(SIGWINCH), SIG_DFL);
    EXPECT_EQ(handler_of(SIGINT), SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
}

}  // namespace
}  // namespace platform::terminal
