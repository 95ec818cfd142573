// What DOS keeps for one program in the program's own process rather than in the shared
// machine: its system file table, whose entries hold the host files it opened. Each program of
// the chain has its own, and a started program inherits none of its parent's files (the PSP's
// handle table it gets names the standard devices only).
#pragma once

#include <array>
#include <cstdint>

#include "platform/dos/host_file.h"
#include "platform/machine/process_services.h"

namespace platform {

class Pc;

// Entries 0 to 2 are the devices AUX, CON and PRN, the others open files of drive C:.
constexpr uint8_t SFT_AUX = 0, SFT_CON = 1, SFT_PRN = 2;
constexpr uint8_t SFT_FIRST_FILE = 3;
constexpr uint8_t SFT_ENTRIES = 20;  // FILES=20

struct OpenFile {
    HostFile host;  // not open: the entry is free
    uint32_t position = 0;
    uint8_t access = 0;  // ACCESS_READ, ACCESS_WRITE or ACCESS_READ_WRITE
};

class DosProcess final : public ProcessLocalState {
  public:
    std::array<OpenFile, SFT_ENTRIES> system_file_table;
};

// The running program's DOS state, made at its first use.
DosProcess& dos_process(Pc& pc);

}  // namespace platform
