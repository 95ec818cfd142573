// INT 33h: the mouse driver. Reports come from the front end into a queue in the machine
// state; the driver takes them whenever the running program calls it or the BIOS delivers the
// machine's events, and calls the program's event handler as the driver's interrupt would.
#pragma once

#include <cstdint>

#include "platform/machine/mouse_state.h"
#include "platform/machine/regs.h"

namespace platform {

class Pc;
struct MachineState;

void mouse_driver(Pc& pc, Regs& regs);  // INT 33h

// Takes the queued reports; true when at least one arrived. The board makes it the machine's
// event source (Pc::service_events).
bool deliver_mouse_events(Pc& pc);

// The front end's side (the caller holds the chain lock): queue one report, in driver
// positions (0-639, 0-199 in the 80 x 25 text modes). False when the queue is full.
bool mouse_queue_report(MachineState& state, uint16_t buttons, uint16_t x, uint16_t y);

constexpr uint16_t MOUSE_EVENT_MOVED = 0x01;
constexpr uint16_t MOUSE_EVENT_LEFT_PRESSED = 0x02;
constexpr uint16_t MOUSE_EVENT_LEFT_RELEASED = 0x04;
constexpr uint16_t MOUSE_EVENT_RIGHT_PRESSED = 0x08;
constexpr uint16_t MOUSE_EVENT_RIGHT_RELEASED = 0x10;
constexpr uint16_t MOUSE_EVENT_MIDDLE_PRESSED = 0x20;
constexpr uint16_t MOUSE_EVENT_MIDDLE_RELEASED = 0x40;

}  // namespace platform
