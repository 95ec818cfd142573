/*
 * Routes one input to the keyboard buffer, Ctrl-Break or the mouse queue.
 */
#include "platform/frontend/core/machine_input.h"

#include "platform/bios/bios.h"
#include "platform/mouse/mouse_driver.h"

namespace platform {

bool put_input(MachineState& s, const MachineInput& input) {
    switch (input.kind) {
        case MachineInput::Kind::Key:
            return keyboard_push(s, input.key_code);
        case MachineInput::Kind::Break:
            keyboard_ctrl_break(s);
            // Ctrl-Break counts as delivered in every case, so deliver() goes on to wake the
            // program.
            return true;
        case MachineInput::Kind::Mouse:
            return mouse_queue_report(s, input.buttons, input.x, input.y);
    }
    return false;
}

}  // namespace platform
