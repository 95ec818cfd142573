// Input from a person or a script as the machine takes it: a key into the BIOS keyboard
// buffer, Ctrl-Break, a report into the mouse driver's queue.
#pragma once

#include <cstdint>

namespace platform {

struct MachineState;

struct MachineInput {
    enum class Kind : uint8_t { Key, Break, Mouse };
    Kind kind = Kind::Key;
    uint16_t key_code = 0;               // Key: scan code << 8 | character
    uint16_t buttons = 0, x = 0, y = 0;  // Mouse: bit 0 left, 1 right, 2 middle; driver position

    static MachineInput key(uint16_t code) { return {Kind::Key, code, 0, 0, 0}; }
    static MachineInput ctrl_break() { return {Kind::Break, 0, 0, 0, 0}; }
    static MachineInput mouse(uint16_t buttons, uint16_t x, uint16_t y) {
        return {Kind::Mouse, 0, buttons, x, y};
    }
};

// Puts the input where the running program finds it; false when there is no room for it (a
// full keyboard buffer, a full mouse queue) or no driver to take a mouse report. The caller
// holds the chain lock and wakes the program afterwards (notify_input).
bool put_input(MachineState& state, const MachineInput& input);

}  // namespace platform
