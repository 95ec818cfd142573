// The host side of one program of the chain: what DOS output it made, and the Linux process
// that runs a program DOS load-and-execute made ready, waited for until it ends.
#pragma once

#include <string>

#include "platform/machine/machine_mapping.h"
#include "platform/machine/process_services.h"

namespace platform {

// The environment variable through which a started program finds the machine and itself:
// "FD,PSP,IMAGE,BYTES" (decimal descriptor, hex paragraphs, decimal image length).
constexpr const char* MACHINE_VARIABLE = "ATELIER_MACHINE";

class HostProcess final : public ProcessServices {
  public:
    // `machine` is the mapping that the programs it starts attach to.
    explicit HostProcess(const MachineMapping& machine) : machine_(machine) {}

    int run_program(Pc& pc, const ProgramLaunch& launch) override;
    void host_output(uint8_t ch) override { output_.push_back(static_cast<char>(ch)); }

    // What DOS printed, as the host shows it: CP437 to UTF-8, NUL bytes and CRs left out.
    std::string output_text() const;

  private:
    const MachineMapping& machine_;
    std::string output_;
};

}  // namespace platform
