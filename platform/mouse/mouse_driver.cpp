/*
 * Drains the mouse reports queued in the shared machine state into the driver's position and
 * buttons, and answers INT 33h calls. A call to an installed driver first delivers what waits,
 * which may run the program's event handler, then serves the function in AX. The chain lock guards
 * the queue; the handler is kept in the process's services, not in the shared state.
 */
#include "platform/mouse/mouse_driver.h"

#include <algorithm>

#include "platform/machine/chain_lock.h"
#include "platform/machine/machine_state.h"
#include "platform/machine/pc.h"
#include "platform/machine/process_services.h"

namespace platform {

namespace {

constexpr uint16_t DRIVER_INSTALLED = 0xFFFF;
constexpr uint16_t BUTTON_COUNT = 3;
constexpr uint16_t MAX_X = 639, MAX_Y = 199;  // the virtual screen of the 80 x 25 text modes
constexpr uint16_t CENTRE_X = 320, CENTRE_Y = 100;
constexpr uint16_t LEFT = 1, RIGHT = 2, MIDDLE = 4;

void reset_driver(Pc& pc) {
    MouseState& m = pc.state().mouse;
    // Zero means shown and anything below it hidden, so a reset driver needs one show call.
    m.show_count = -1;
    m.x = CENTRE_X;
    m.y = CENTRE_Y;
    m.buttons = 0;
    m.event_mask = 0;
    m.handler_owner = 0;
    pc.services().mouse_handler = {};
}

// One report can carry several events: left held before, right held after, with movement, gives
// 0x01 | 0x04 | 0x08 = 0x0D.
uint16_t event_bits(uint16_t before, uint16_t after, bool moved) {
    uint16_t bits = moved ? MOUSE_EVENT_MOVED : 0;
    const auto edge = [&](uint16_t button, uint16_t pressed, uint16_t released) {
        if (!(before & button) && (after & button)) bits |= pressed;
        if ((before & button) && !(after & button)) bits |= released;
    };
    edge(LEFT, MOUSE_EVENT_LEFT_PRESSED, MOUSE_EVENT_LEFT_RELEASED);
    edge(RIGHT, MOUSE_EVENT_RIGHT_PRESSED, MOUSE_EVENT_RIGHT_RELEASED);
    edge(MIDDLE, MOUSE_EVENT_MIDDLE_PRESSED, MOUSE_EVENT_MIDDLE_RELEASED);
    return bits;
}

bool take_report(MachineState& s, MouseReport* report) {
    // Held for the removal only, so the program's handler runs after this lock is released.
    ChainLock lock(s);
    MouseState& m = s.mouse;
    if (m.queue_head == m.queue_tail) return false;
    *report = m.queue[m.queue_head];
    m.queue_head = static_cast<uint16_t>((m.queue_head + 1) % MOUSE_QUEUE_CAPACITY);
    return true;
}

}  // namespace

bool mouse_queue_report(MachineState& s, uint16_t buttons, uint16_t x, uint16_t y) {
    MouseState& m = s.mouse;
    // One slot stays empty, since equal indices mean an empty queue: at most MOUSE_QUEUE_CAPACITY
    // - 1 reports wait.
    const uint16_t next = static_cast<uint16_t>((m.queue_tail + 1) % MOUSE_QUEUE_CAPACITY);
    if (!m.installed || next == m.queue_head) return false;
    m.queue[m.queue_tail] = MouseReport{buttons, x, y};
    m.queue_tail = next;
    return true;
}

bool deliver_mouse_events(Pc& pc) {
    MachineState& s = pc.state();
    // With interrupts off the reports stay queued for a later call.
    if (!pc.services().interrupts_enabled) return false;
    bool any = false;
    MouseReport report;
    while (take_report(s, &report)) {
        any = true;
        MouseState& m = s.mouse;
        const uint16_t x = std::min(report.x, MAX_X), y = std::min(report.y, MAX_Y);
        const bool moved = x != m.x || y != m.y;
        const uint16_t bits = event_bits(m.buttons, report.buttons, moved);
        // Stored before the handler runs, so that the state already agrees with the values it is
        // passed.
        m.x = x;
        m.y = y;
        m.buttons = report.buttons;
        const MouseCallback handler = pc.services().mouse_handler;
        if (handler.function && (bits & m.event_mask)) {
            handler.function(handler.context, m.buttons, m.x, m.y);
        }
    }
    return any;
}

void mouse_driver(Pc& pc, Regs& r) {
    MouseState& m = pc.state().mouse;
    if (!m.installed) return;
    // Comes before the switch so that a position query sees the newest report and a reset is not
    // overwritten by older ones.
    deliver_mouse_events(pc);
    switch (r.ax) {
        case 0x0000:
            reset_driver(pc);
            r.ax = DRIVER_INSTALLED;
            r.bx = BUTTON_COUNT;
            break;
        case 0x0001:
            // Hides nest: two of them after a reset make -3, and three shows are needed to reach
            // 0.
            if (m.show_count < 0) ++m.show_count;
            break;
        case 0x0002:
            --m.show_count;
            break;
        case 0x0003:
            r.bx = m.buttons;
            r.cx = m.x;
            r.dx = m.y;
            break;
        case 0x0004:
            m.x = std::min(r.cx, MAX_X);
            m.y = std::min(r.dx, MAX_Y);
            break;
        case 0x000A:
            m.text_cursor_type = r.bx;
            break;
        case 0x000C: {
            m.event_mask = r.cx;
            const ChainLock lock(pc.state());
            m.handler_owner = pc.state().chain.depth;
            pc.services().mouse_handler = r.callback;
            break;
        }
        default:
            break;
    }
}

}  // namespace platform
