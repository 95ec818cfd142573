// DisplayAdapter: the code of the adapter that a picture is shown on. The four super-VGA codes
// equal their chipsets' 640 x 480 x 256 BIOS modes and come only from switches.
#pragma once

#include <cstdint>

namespace picture {

using DisplayAdapter = int16_t;

constexpr DisplayAdapter ADAPTER_NONE = -1;
constexpr DisplayAdapter ADAPTER_CGA = 1;
constexpr DisplayAdapter ADAPTER_EGA = 3;
constexpr DisplayAdapter ADAPTER_HERCULES = 7;
constexpr DisplayAdapter ADAPTER_VGA = 9;
constexpr DisplayAdapter ADAPTER_PARADISE = 0x5F;
constexpr DisplayAdapter ADAPTER_ATI = 0x62;
constexpr DisplayAdapter ADAPTER_TRIDENT = 0x5D;
constexpr DisplayAdapter ADAPTER_TSENG = 0x2E;

constexpr bool is_super_vga(DisplayAdapter a) {
    return a == ADAPTER_PARADISE || a == ADAPTER_ATI || a == ADAPTER_TRIDENT || a == ADAPTER_TSENG;
}

}  // namespace picture
