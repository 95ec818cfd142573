// Programs of the package run inside the fuzzer's process: one machine mapping for the life of
// the process, powered on again for every input, a clock that moves only as the programs read
// it, and a host side that answers a program's wait for input with the next event of the input
// and ends the run when there is none. Nothing here starts a process or touches a terminal.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/support/fuzz_input.h"
#include "platform/machine/machine_mapping.h"
#include "platform/machine/machine_state.h"
#include "platform/machine/pc.h"
#include "platform/machine/process_services.h"

namespace fuzz {

// The status a run ends with when its input is used up, as the headless harness's.
constexpr int EXIT_INPUT_EXHAUSTED = 250;

// A host path that does not exist, for a file that is not there.
constexpr const char* EMPTY_DRIVE = "/nonexistent/atelier-fuzz-drive";

// The names under which drive C: holds the program file of the input (put_program_file): the
// programs that the demo course's buttons start, so that DOS finds what a seed starts.
constexpr const char* PROGRAM_FILE_NAMES[] = {"SECTION.EXE", "COURS.EXE", "MONTAGE.EXE", "CONE.EXE",
                                              "TAPER.EXE",   "LIRE.EXE",  "NOUVELLE.EXE"};

class InProcessMachine {
  public:
    InProcessMachine();
    ~InProcessMachine();
    InProcessMachine(const InProcessMachine&) = delete;
    InProcessMachine& operator=(const InProcessMachine&) = delete;

    // Powers the machine on with `options` as a program takes them before its own arguments;
    // null when the options are refused. Drive C: is a directory of the fuzzer's own, empty
    // until put_program_file.
    platform::MachineState* power_on(const std::vector<std::string>& options);

    // The file that DOS finds under each of PROGRAM_FILE_NAMES, for the programs a program
    // under test starts.
    void put_program_file(const std::vector<uint8_t>& bytes);

  private:
    platform::MachineMapping mapping_;
    std::string directory_;  // the drive and the platform's programs, below it
};

// Machine settings from one control byte each: the adapter, the chipset, the start mode.
std::string adapter_option(uint8_t choice);
std::string svga_option(uint8_t choice);
std::string start_mode_option(uint8_t choice);  // "" for the adapter's default

// A program to run again, nested, on the image that DOS loaded when the program under test
// starts a program that joins the machine: the reader starting another hypertext, as a course
// does.
struct NestedProgram {
    platform::ProgramEntry entry = nullptr;
    int depth_left = 0;
};

// The host side of a program under test. Each time the program finds no input it takes the
// next events of the control bytes (dumps first, then one key, click or Ctrl-Break); when they
// are used up the run ends as the harness ends it. A program that DOS load-and-execute made
// ready takes the next control bytes for what the host does with it.
class FeedServices final : public platform::ProcessServices {
  public:
    FeedServices(ControlBytes& control, NestedProgram nested)
        : control_(control), nested_(nested) {}

    int run_program(platform::Pc& pc, const platform::ProgramLaunch& launch) override;
    void host_output(uint8_t) override {}
    void await_input(platform::Pc& pc) override;

  private:
    ControlBytes& control_;
    NestedProgram nested_;
};

struct Outcome {
    int code = 0;
    bool chain_ended = false;
};

// Runs a program's entry to its end through DOS, or to the end of the chain.
Outcome run_entry(platform::ProgramEntry entry, platform::Pc& pc);

// Renders the screen as the harness's dump shows it (text cells, or the picture's pixels).
void render_dump(const platform::MachineState& state);

// What the screen shows at the end of a run: the text cells as the front ends read them (the
// dump's formatting is left to the dump events), or the picture's pixels.
void render_last_screen(const platform::MachineState& state);

}  // namespace fuzz
