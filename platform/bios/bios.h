// The PC BIOS services: video (INT 10h), keyboard (INT 16h) and time of day (INT 1Ah).
#pragma once

#include <cstdint>

#include "platform/machine/regs.h"

namespace platform {

class Pc;
struct MachineState;

void video_bios(Pc& pc, Regs& regs);     // INT 10h
void keyboard_bios(Pc& pc, Regs& regs);  // INT 16h
void timer_bios(Pc& pc, Regs& regs);     // INT 1Ah

// Power-on state of the memory, the BIOS data area, the interrupt vectors and the first video
// mode, in a machine that clear_machine left. The option ROMs are the board's.
void bios_power_on(MachineState& state);

// Sets a video mode as INT 10h AH=00h does; false when the adapter has no such mode. With
// KEEP_VIDEO_MEMORY in `mode` the mode set leaves video memory alone.
constexpr uint8_t KEEP_VIDEO_MEMORY = 0x80;
bool set_video_mode(MachineState& state, uint8_t mode);

// The keyboard buffer, shared by the BIOS and the front end: the caller holds the chain lock.
bool keyboard_push(MachineState& state, uint16_t key_code);
bool keyboard_empty(const MachineState& state);
bool keyboard_waiting(const MachineState& state);
void keyboard_flush(MachineState& state);
// Ctrl-Break: the BIOS sets its break flag and puts the key 0000h into the buffer; the caller
// holds the chain lock.
void keyboard_ctrl_break(MachineState& state);

// BIOS ticks since midnight now, from the virtual clock.
uint32_t timer_ticks(const MachineState& state);

}  // namespace platform
