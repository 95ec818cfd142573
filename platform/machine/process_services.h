// What belongs to one running program and not to the shared machine: host-side hooks that
// cannot live in shared memory (function pointers differ between processes) and small
// counters of this program's own calls.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/machine/input_wait.h"
#include "platform/machine/pc.h"
#include "platform/machine/regs.h"

namespace platform {

// Ends the running program: thrown by INT 21h AH=4Ch and INT 20h, caught where DOS started it.
struct ProgramExit {
    uint8_t code = 0;
};

// Ends the whole chain at once (the script ran out, the emergency key).
struct ChainTermination {
    int status = 0;
};

// What DOS load-and-execute has made ready for the host to run: a Linux program, and the place
// in memory that DOS gave it.
struct ProgramLaunch {
    std::vector<std::string> arguments;  // the program's host path, then its arguments
    bool joins_machine = false;          // a platform program: it maps the machine, runs at `start`
    bool uses_host_terminal = false;     // the shell or an outside program: it gets the terminal
    ProgramStart start;                  // its PSP and load module
};

// The state of one program that a device keeps in the program's own process (host file
// descriptors cannot live in shared memory); the device makes it when it first needs it.
class ProcessLocalState {
  public:
    virtual ~ProcessLocalState() = default;
};

class ProcessServices {
  public:
    virtual ~ProcessServices() = default;

    // Runs a program that DOS load-and-execute made ready and waits for it to end. Its exit
    // code, or -1 when it could not be started.
    virtual int run_program(Pc& pc, const ProgramLaunch& launch) = 0;

    // Characters that DOS writes to the standard output (they reach the screen too).
    virtual void host_output(uint8_t ch) = 0;

    // The BIOS found no input for the program: it sleeps until the front end brings some. A
    // harness that feeds the input itself, in the program's own thread, gives it here.
    virtual void await_input(Pc& pc) { wait_for_input(pc); }

    bool interrupts_enabled = true;
    uint8_t last_exit_code = 0;   // of the last program started, for INT 21h AH=4Dh
    int empty_polls = 0;          // INT 16h AH=01h calls in a row that found nothing
    MouseCallback mouse_handler;  // the handler that this program installed, if any

    // DOS's own state of this program: the files it has open.
    std::unique_ptr<ProcessLocalState> dos;
};

}  // namespace platform
