// INT 33h: the mouse driver, its pointer, its event handler and the queue of reports.
#include "platform/mouse/mouse_driver.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/machine/chain_lock.h"
#include "tests/support/machine_fixture.h"

namespace platform_test {
namespace {

using platform::MOUSE_EVENT_LEFT_PRESSED;
using platform::MOUSE_EVENT_MOVED;

constexpr uint16_t LEFT = 1, RIGHT = 2;
// 0x2B is 1 + 2 + 8 + 32. The release bits (4, 0x10, 0x40) stay clear, so letting a button go
// calls no handler.
constexpr uint16_t READER_EVENT_MASK = 0x2B;  // moved, left, right and middle pressed

struct Event {
    uint16_t buttons, x, y;
    // Lets EXPECT_EQ compare whole vectors of events, order and count included.
    friend bool operator==(const Event&, const Event&) = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Event.
void PrintTo(const Event& e, std::ostream* os) {
    *os << "{buttons " << e.buttons << " at " << e.x << "," << e.y << "}";
}

// Events reach the object through the address given to install(), so it must stay alive and in
// place while reports can still be delivered.
struct Handler {
    std::vector<Event> events;
    static void on_event(void* context, uint16_t buttons, uint16_t x, uint16_t y) {
        static_cast<Handler*>(context)->events.push_back({buttons, x, y});
    }
};

Regs mouse(Machine& m, uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    return m.intr(0x33, regs(ax).bx(bx).cx(cx).dx(dx));
}

// Function 0Ch takes the event mask in CX; the callback field carries the function together with
// its context pointer.
void install(Machine& m, Handler& handler, uint16_t mask) {
    Regs r;
    r.ax = 0x000C;
    r.cx = mask;
    r.callback = {&Handler::on_event, &handler};
    m.intr(0x33, r);
}

// Holds the chain lock while it queues the report. Queueing alone does not move the pointer or
// call the handler: the driver takes the report at a later interrupt call, which is why the tests
// follow it with one. False means that the report was refused, because there is no mouse or the
// queue is full.
bool report(Machine& m, uint16_t buttons, uint16_t x, uint16_t y) {
    platform::ChainLock lock(m.state());
    return platform::mouse_queue_report(m.state(), buttons, x, y);
}

// Gives 0 for a shown pointer, -1 for a hidden one and -2 without a driver; the cell is dropped.
int pointer(Machine& m) {
    int row = 0, column = 0;
    return platform::mouse_pointer_cell(m.state().mouse, &row, &column);
}

TEST(MouseDriver, ResetAnswersThatADriverWithThreeButtonsIsThere) {
    Machine with;
    const Regs r = mouse(with, 0x0000);
    EXPECT_EQ(r.ax, 0xFFFF);
    EXPECT_EQ(r.bx, 3);
    EXPECT_EQ(pointer(with), -1) << "hidden after a reset";

    Machine without({"--no-mouse"});
    const Regs none = mouse(without, 0x0000);
    EXPECT_EQ(none.ax, 0x0000);
    EXPECT_EQ(pointer(without), -2);
    EXPECT_FALSE(report(without, LEFT, 0, 0));
}

TEST(MouseDriver, ShowAndHideCountAsTheDriverDoes) {
    struct Step {
        uint16_t function;  // 1 show, 2 hide
        int pointer;        // 0 shown, -1 hidden
    };
    // The driver's count starts at -1 and never passes 0: it goes 0, 0, -1, -2, -1, 0, -1. After
    // two hides the first show only brings it back to -1, so the pointer is still hidden.
    const Step steps[] = {
        {1, 0},  {1, 0},  // a second show does not need a second hide
        {2, -1}, {2, -1}, {1, -1}, {1, 0}, {2, -1},
    };
    Machine m;
    mouse(m, 0x0000);
    int n = 0;
    for (const Step& s : steps) {
        mouse(m, s.function);
        EXPECT_EQ(pointer(m), s.pointer) << "step " << n++;
    }
    // The steps end hidden, so the pointer is shown first; otherwise the check after the reset
    // would prove nothing.
    mouse(m, 0x0001);
    mouse(m, 0x0000);
    EXPECT_EQ(pointer(m), -1) << "a reset hides it";
}

TEST(MouseDriver, SetPositionIsClampedToTheVirtualScreen) {
    struct PositionCase {
        uint16_t x, y;
        uint16_t got_x, got_y;
        int row, column;
    };
    // A cell is 8 by 8 units: 319 / 8 = 39 and 99 / 8 = 12. The last case shows that coordinates
    // are unsigned: 0x8000 goes to the bottom edge, 199, and not to 0 as a negative number would.
    const PositionCase cases[] = {
        {319, 99, 319, 99, 12, 39},         {0, 0, 0, 0, 0, 0},
        {639, 199, 639, 199, 24, 79},       {640, 200, 639, 199, 24, 79},
        {0xFFFF, 0x8000, 639, 199, 24, 79},
    };
    Machine m;
    mouse(m, 0x0000);
    // The pointer must be shown, or mouse_pointer_cell would answer -1 instead of 0 below.
    mouse(m, 0x0001);
    for (const PositionCase& c : cases) {
        mouse(m, 0x0004, 0, c.x, c.y);
        const Regs r = mouse(m, 0x0003);
        EXPECT_EQ(r.cx, c.got_x) << c.x;
        EXPECT_EQ(r.dx, c.got_y) << c.y;
        // No cell has these values, so a call that left them unwritten would fail the checks.
        int row = -5, column = -5;
        EXPECT_EQ(platform::mouse_pointer_cell(m.state().mouse, &row, &column), 0);
        EXPECT_EQ(row, c.row);
        EXPECT_EQ(column, c.column);
    }
}

TEST(MouseDriver, HandlerIsCalledForTheEventsOfItsMask) {
    struct EventCase {
        const char* what;
        uint16_t before;  // buttons held at 100, 48 when the handler is installed
        uint16_t mask;
        uint16_t buttons, x, y;  // the report
        bool called;
    };
    const EventCase cases[] = {
        {"left press", 0, READER_EVENT_MASK, LEFT, 100, 48, true},
        {"right press", 0, READER_EVENT_MASK, RIGHT, 100, 48, true},
        {"motion", 0, READER_EVENT_MASK, 0, 108, 48, true},
        {"nothing changed", 0, READER_EVENT_MASK, 0, 100, 48, false},
        {"left release", LEFT, READER_EVENT_MASK, 0, 100, 48, false},
        {"left press, motion only", 0, MOUSE_EVENT_MOVED, LEFT, 100, 48, false},
        {"motion, presses only", 0, MOUSE_EVENT_LEFT_PRESSED, 0, 108, 56, false},
    };
    for (const EventCase& c : cases) {
        Machine m;
        mouse(m, 0x0000);
        // The starting state is queued and then taken by function 3 before the handler exists, so
        // it cannot count as an event of the case.
        report(m, c.before, 100, 48);
        mouse(m, 0x0003);
        Handler handler;
        install(m, handler, c.mask);
        report(m, c.buttons, c.x, c.y);
        mouse(m, 0x0003);
        EXPECT_EQ(handler.events.size(), c.called ? 1u : 0u) << c.what;
        // EXPECT_EQ does not stop the test, so an empty list must not be indexed here.
        if (c.called && !handler.events.empty()) {
            EXPECT_EQ(handler.events[0], (Event{c.buttons, c.x, c.y})) << c.what;
        }
    }
}

TEST(MouseDriver, MotionWithAButtonHeldReportsTheButtonAgain) {
    Machine m;
    mouse(m, 0x0000);
    Handler handler;
    install(m, handler, READER_EVENT_MASK);
    report(m, LEFT, 40, 40);
    report(m, LEFT, 48, 40);
    report(m, LEFT, 48, 40);        // nothing new
    report(m, 0, 48, 40);           // a release, not in the mask
    report(m, 0, 2000, 900);        // beyond the screen: at its edge
    m.intr(0x16, ax_call(0x0100));  // the BIOS takes the reports too
    EXPECT_EQ(handler.events, (std::vector<Event>{{LEFT, 40, 40}, {LEFT, 48, 40}, {0, 639, 199}}));

    // A reset drops the handler.
    mouse(m, 0x0000);
    // Forgets the three earlier events, so that an empty list below can only mean that no call
    // came after the reset.
    handler.events.clear();
    report(m, LEFT, 8, 8);
    mouse(m, 0x0003);
    EXPECT_TRUE(handler.events.empty());
}

TEST(MouseDriver, NoEventWhileInterruptsAreDisabled) {
    Machine m;
    mouse(m, 0x0000);
    Handler handler;
    install(m, handler, READER_EVENT_MASK);
    m.pc().disable_interrupts();
    report(m, LEFT, 200, 80);
    m.intr(0x16, ax_call(0x0100));
    const Regs during = mouse(m, 0x0003);
    EXPECT_TRUE(handler.events.empty());
    EXPECT_EQ(during.bx, 0) << "the driver has not seen the report yet";
    // Enabling interrupts delivers the waiting report by itself: the handler has its event before
    // any further interrupt call.
    m.pc().enable_interrupts();
    EXPECT_EQ(handler.events, (std::vector<Event>{{LEFT, 200, 80}}));
    EXPECT_EQ(mouse(m, 0x0003).bx, LEFT);
}

TEST(MouseDriver, QueueRefusesReportsWhenFull) {
    Machine m;
    mouse(m, 0x0000);
    Handler handler;
    install(m, handler, MOUSE_EVENT_MOVED);
    const int room = platform::MOUSE_QUEUE_CAPACITY - 1;
    // Each x differs from the one before, so each report is a motion and gives one event; a
    // repeated position would give none.
    for (int i = 0; i < room; ++i)
        ASSERT_TRUE(report(m, 0, static_cast<uint16_t>(i + 1), 0)) << i;
    // One slot is never filled: with a capacity of 64, 63 reports would fit and the next be
    // refused.
    EXPECT_FALSE(report(m, 0, 500, 0));
    // A single call empties the whole queue, and the last event is the last accepted report, not
    // the refused one at 500.
    mouse(m, 0x0003);
    ASSERT_EQ(handler.events.size(), static_cast<size_t>(room));
    EXPECT_EQ(handler.events.back(), (Event{0, static_cast<uint16_t>(room), 0}));
    EXPECT_TRUE(report(m, 0, 500, 0)) << "room again once the driver took them";
}

}  // namespace
}  // namespace platform_test
