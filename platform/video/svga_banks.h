// The bank registers of the four super-VGA chipsets: which 64 KiB of video memory the window at
// A000h shows, for reading and for writing.
#pragma once

#include <cstdint>

namespace platform {

struct MachineState;

constexpr uint16_t ATI_EXTENDED_PORT = 0x1CE;  // index; data at 1CFh; the ATI ROM names it
constexpr uint16_t ATI_EXTENDED_DATA_PORT = 0x1CF;
constexpr uint8_t ATI_BANK_REGISTER = 0xB2;  // bits 1-4: the bank
constexpr uint16_t TSENG_SEGMENT_SELECT_PORT = 0x3CD;
constexpr uint32_t BANK_BYTES = 0x10000;

// Where window offset 0 lies in video memory.
uint32_t svga_window_base(const MachineState& state, bool for_write);

// Every BIOS mode set starts at bank 0.
void reset_svga_banks(MachineState& state);

// The ports that only some chipsets have; false when the port is not this chipset's.
bool svga_port_read(MachineState& state, uint16_t port, uint8_t* value);
bool svga_port_write(MachineState& state, uint16_t port, uint8_t value);

}  // namespace platform
