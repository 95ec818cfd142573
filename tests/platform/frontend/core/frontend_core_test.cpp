// The front ends' core: when it looks at the screen again, and what counts as a change.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/frontend/core/frame_pacing.h"
#include "platform/video/text_screen.h"

namespace {

using platform::NO_DEADLINE;
using platform::PacingState;
using platform::TextScreen;

// One row of the wake table. what is printed when the row fails, and expected_ms is a wait counted
// from state.now_ms, not a time on the clock.
struct WakeCase {
    std::string what;
    PacingState state;
    int expected_ms;
};

// Sets the two times and leaves the rest of PacingState at its defaults, which the first case
// relies on to mean nothing active, no blink and no deadline.
PacingState at(int64_t now, int64_t last_draw) {
    PacingState p;
    p.now_ms = now;
    p.last_draw_ms = last_draw;
    return p;
}

// Takes the state by value, so change edits a copy and a whole case stays one expression in the
// table.
PacingState with(PacingState p, const std::function<void(PacingState&)>& change) {
    change(p);
    return p;
}

// Each wait is the earliest target less now_ms, never below 0 nor above 500. A program drawn at
// 1000 is next due at 1033, so at 1010 it waits 23; a blink drawn at 10 flips at 267, so at 20 it
// waits 247. After a draw at 260 that flip is closer than a frame, so the wait runs to 260 + 33 =
// 293, which is 31 from 262.
TEST(FramePacing, NextWakeFollowsTheProgramTheBlinkAndTheDeadlines) {
    const WakeCase cases[] = {
        {"asleep and nothing due: a look twice a second", at(1000, 990), 500},
        {"running: at the next frame", with(at(1010, 1000), [](auto& p) { p.active = true; }), 23},
        {"running, the frame overdue: at once",
         with(at(1050, 1000), [](auto& p) { p.active = true; }), 0},
        {"blinking: at the flip after the last frame",
         with(at(20, 10), [](auto& p) { p.blinking = true; }), 247},
        {"blinking, drawn just before a flip: a frame later, not a period later",
         with(at(262, 260), [](auto& p) { p.blinking = true; }), 31},
        {"blinking, a flip passed while asleep: at once",
         with(at(600, 0), [](auto& p) { p.blinking = true; }), 0},
        {"the front end's own deadline first",
         with(at(1000, 990), [](auto& p) { p.own_deadline_ms = 1025; }), 25},
        {"the front end's own deadline passed: at once",
         with(at(1000, 990), [](auto& p) { p.own_deadline_ms = 900; }), 0},
        {"the end of the chain's grace before the next frame",
         with(at(1000, 1000),
              [](auto& p) {
                  p.active = true;
                  // The grace ends at 1010 and the next frame is due at 1033; the earlier one
                  // wins.
                  p.end_deadline_ms = 1010;
              }),
         10},
        {"never longer than the idle look",
         with(at(1000, 990),
              [](auto& p) {
                  p.own_deadline_ms = NO_DEADLINE;
                  // This deadline is 4000 ms away, so the idle limit of 500 cuts the wait short.
                  p.end_deadline_ms = 5000;
              }),
         500},
    };
    for (const WakeCase& c : cases)
        EXPECT_EQ(platform::next_wake_ms(c.state), c.expected_ms) << c.what;
}

// The blink is on from 0 to 266 and off from 267 to 533. Asked exactly at a flip, next_blink_flip
// gives the following one, 534.
TEST(FramePacing, FramesAndTheBlinkPhaseFollowTheClock) {
    EXPECT_FALSE(platform::frame_due(1032, 1000));
    EXPECT_TRUE(platform::frame_due(1033, 1000));
    EXPECT_TRUE(platform::blink_on(0));
    EXPECT_TRUE(platform::blink_on(266));
    EXPECT_FALSE(platform::blink_on(267));
    EXPECT_TRUE(platform::blink_on(534));
    EXPECT_EQ(platform::next_blink_flip(0), 267);
    EXPECT_EQ(platform::next_blink_flip(267), 534);
}

TEST(TextScreenEquality, EveryShownFieldCountsAndTheBellDoesNot) {
    // Each entry must set a value unlike the default, or its comparison fails. The last character
    // and the first attribute stand at opposite ends of the grid, so a comparison that covers just
    // part of it shows up.
    const std::pair<std::string, std::function<void(TextScreen&)>> shown[] = {
        {"mode", [](TextScreen& t) { t.mode = 0x07; }},
        {"graphics", [](TextScreen& t) { t.text = false; }},
        {"monochrome", [](TextScreen& t) { t.monochrome = true; }},
        {"signal", [](TextScreen& t) { t.signal_on = false; }},
        {"columns", [](TextScreen& t) { t.columns = 40; }},
        {"last character", [](TextScreen& t) { t.characters[24][79] = 'x'; }},
        {"first attribute", [](TextScreen& t) { t.attributes[0][0] = 0x70; }},
        {"cursor row", [](TextScreen& t) { t.cursor_row = 1; }},
        {"cursor column", [](TextScreen& t) { t.cursor_column = 1; }},
        {"cursor shape", [](TextScreen& t) { t.cursor_shape = 0x000D; }},
        {"cursor visible", [](TextScreen& t) { t.cursor_visible = false; }},
        {"pointer state", [](TextScreen& t) { t.pointer_state = 0; }},
        {"pointer row", [](TextScreen& t) { t.pointer_row = 3; }},
        {"pointer column", [](TextScreen& t) { t.pointer_column = 3; }},
        {"pointer as the cursor", [](TextScreen& t) { t.pointer_is_hardware_cursor = true; }},
        {"no display", [](TextScreen& t) { t.no_display = true; }},
    };
    const TextScreen base;
    for (const auto& [what, change] : shown) {
        // A fresh copy for each entry keeps the difference down to one field.
        TextScreen other = base;
        change(other);
        EXPECT_NE(base, other) << what;
    }
    TextScreen rang = base;
    rang.beeps = 3;
    EXPECT_EQ(base, rang) << "the bell is counted apart";
}

}  // namespace
