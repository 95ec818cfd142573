// What belongs to one running program and not to the shared machine: host-side hooks that
// cannot live in shared memory (function pointers differ between processes) and small
// counters of this program's own calls.
#pragma once

#include <cstdint>
#include <string>

#include "platform/machine/input_wait.h"
#include "platform/machine/regs.h"

namespace platform {

class Pc;

// Ends the running program: thrown by INT 21h AH=4Ch and INT 20h, caught where DOS started it.
struct ProgramExit {
    uint8_t code = 0;
};

// Ends the whole chain at once (the script ran out, the emergency key).
struct ChainTermination {
    int status = 0;
};

class ProcessServices {
  public:
    virtual ~ProcessServices() = default;

    // DOS load-and-execute of a program in another process (INT 21h AX=4B00h).
    // Returns the DOS error code, 0 when the program ran; *exit_code gets its exit code.
    virtual uint16_t execute(Pc& pc, const std::string& dos_path, uint16_t parameter_block_segment,
                             uint16_t parameter_block_offset, uint8_t* exit_code) = 0;

    // Characters that DOS writes to the standard output (they reach the screen too).
    virtual void host_output(uint8_t ch) = 0;

    // The BIOS found no input for the program: it sleeps until the front end brings some. A
    // harness that feeds the input itself, in the program's own thread, gives it here.
    virtual void await_input(Pc& pc) { wait_for_input(pc); }

    bool interrupts_enabled = true;
    uint8_t last_exit_code = 0;   // of the last program started, for INT 21h AH=4Dh
    int empty_polls = 0;          // INT 16h AH=01h calls in a row that found nothing
    MouseCallback mouse_handler;  // the handler that this program installed, if any
};

}  // namespace platform
