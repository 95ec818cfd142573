// The register file that a program hands to a software interrupt and gets back from it.
#pragma once

#include <cstdint>

namespace platform {

// What INT 33h AX=000Ch takes in ES:DX: here a host function and its context.
using MouseEventFunction = void (*)(void* context, uint16_t buttons, uint16_t x, uint16_t y);
struct MouseCallback {
    MouseEventFunction function = nullptr;
    void* context = nullptr;
};

struct Regs {
    uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
    uint16_t si = 0, di = 0, bp = 0;
    uint16_t ds = 0, es = 0;
    bool carry = false;      // CF: set by DOS services on failure
    bool zero = false;       // ZF: INT 16h AH=01h clears it when a key waits
    MouseCallback callback;  // stands in for ES:DX of INT 33h AX=000Ch

    uint8_t al() const { return static_cast<uint8_t>(ax); }
    uint8_t ah() const { return static_cast<uint8_t>(ax >> 8); }
    uint8_t bl() const { return static_cast<uint8_t>(bx); }
    uint8_t bh() const { return static_cast<uint8_t>(bx >> 8); }
    uint8_t cl() const { return static_cast<uint8_t>(cx); }
    uint8_t ch() const { return static_cast<uint8_t>(cx >> 8); }
    uint8_t dl() const { return static_cast<uint8_t>(dx); }
    uint8_t dh() const { return static_cast<uint8_t>(dx >> 8); }
    void set_al(uint8_t v) { ax = static_cast<uint16_t>((ax & 0xFF00) | v); }
    void set_ah(uint8_t v) { ax = static_cast<uint16_t>((ax & 0x00FF) | (v << 8)); }
    void set_bl(uint8_t v) { bx = static_cast<uint16_t>((bx & 0xFF00) | v); }
    void set_bh(uint8_t v) { bx = static_cast<uint16_t>((bx & 0x00FF) | (v << 8)); }
    void set_cl(uint8_t v) { cx = static_cast<uint16_t>((cx & 0xFF00) | v); }
    void set_ch(uint8_t v) { cx = static_cast<uint16_t>((cx & 0x00FF) | (v << 8)); }
    void set_dl(uint8_t v) { dx = static_cast<uint16_t>((dx & 0xFF00) | v); }
    void set_dh(uint8_t v) { dx = static_cast<uint16_t>((dx & 0x00FF) | (v << 8)); }
};

}  // namespace platform
