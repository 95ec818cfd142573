// The PC's board: the wiring above the devices. It says which device answers which software
// interrupt, I/O port range and memory range, delivers the devices' events, and powers the
// machine on. The devices know only platform/machine; the runner, the tests and the fuzz
// targets build their machines and Pcs here.
#pragma once

#include <cstdint>
#include <string>

#include "platform/machine/bus.h"
#include "platform/machine/machine_mapping.h"
#include "platform/machine/machine_state.h"

namespace platform {

// The wiring that a program's Pc is made with, for the machine of `config`: INT 10h, 16h and
// 1Ah to the BIOS, INT 20h and 21h to DOS, INT 33h to the mouse driver; the display adapter's
// ports (an EGA's or a VGA's plane registers on their own) and its memory from A0000h; the ROMs
// from C0000h; the mouse driver's reports as the events.
Bus board_bus(const MachineConfig& config);

// Powers `state` on with `config`, as the PC stands after its self test and DOS's start: the
// BIOS data area, the interrupt vectors and the first video mode, the adapter's option ROM,
// the mouse driver, DOS's memory arena.
void power_on_machine(MachineState& state, const MachineConfig& config);

// A new machine in a mapping of its own, powered on with `config`. Holds none, with a reason,
// on failure.
MachineMapping create_machine(const MachineConfig& config, std::string* reason);

// Whether the display adapter has a BIOS video mode: what the machine options check a
// --start-mode with.
bool adapter_has_mode(AdapterKind adapter, uint8_t mode, SvgaChipset svga);

}  // namespace platform
