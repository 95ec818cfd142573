// The Hercules graphics card beyond what an MDA has: the configuration switch at 3BFh and the
// 720 x 348 graphics mode that its mode-control register turns on.
#pragma once

#include <cstdint>

namespace platform {

struct MachineState;

constexpr uint16_t HERCULES_CONFIG_PORT = 0x3BF;
constexpr uint8_t HERCULES_ALLOW_GRAPHICS = 0x01;  // 3BFh bit 0
constexpr uint8_t HERCULES_ALLOW_PAGE_1 = 0x02;    // 3BFh bit 1: B8000h is mapped
constexpr uint8_t HERCULES_MODE_GRAPHICS = 0x02;   // 3B8h bit 1
constexpr uint8_t HERCULES_MODE_PAGE_1 = 0x80;     // 3B8h bit 7: page 1 is shown
constexpr int HERCULES_WIDTH = 720, HERCULES_HEIGHT = 348;
constexpr int HERCULES_BYTES_PER_LINE = 90;
constexpr uint32_t HERCULES_BANK_BYTES = 0x2000;  // line y lies in quarter y AND 3
constexpr uint32_t HERCULES_PAGE_0 = 0xB0000, HERCULES_PAGE_1 = 0xB8000;

// True while the card shows its graphics page instead of text.
bool hercules_graphics_shown(const MachineState& state);

// The linear address of the page that the card shows in graphics.
uint32_t hercules_shown_page(const MachineState& state);

}  // namespace platform
