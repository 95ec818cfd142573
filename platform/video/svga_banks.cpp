/*
 * Turns each super-VGA chipset's bank register into a byte offset in video memory for the A000h
 * window, and answers the extra ports of the ATI and Tseng chips. The Paradise and Trident bank
 * values sit in the graphics controller and sequencer groups and are written through those ports,
 * but are decoded and reset here. Decoding and port handling both go by the configured chipset.
 */
#include "platform/video/svga_banks.h"

#include "platform/machine/machine_state.h"
#include "platform/video/vga_registers.h"

namespace platform {

namespace {
constexpr uint32_t PARADISE_BANK_UNIT = 0x1000;  // PR0A counts 4 KiB
constexpr uint8_t PARADISE_BANK_MASK = 0x7F;
constexpr uint8_t ATI_BANK_SHIFT = 1, ATI_BANK_MASK = 0x0F;
constexpr uint8_t TRIDENT_BANK_MASK = 0x0F;
constexpr uint8_t TRIDENT_INVERTED_BIT = 0x02;  // the chip inverts bit 1 of what is written
constexpr uint8_t TSENG_BANK_MASK = 0x0F, TSENG_READ_SHIFT = 4;
}  // namespace

// for_write matters for Tseng alone; the other chipsets have one bank for both directions.
uint32_t svga_window_base(const MachineState& s, bool for_write) {
    const VideoState& v = s.video;
    switch (s.config.svga) {
        case SvgaChipset::Paradise:
            // A register value of 10h gives 10 x 1000h = 10000h, so windows may overlap in 4 KiB
            // steps.
            return static_cast<uint32_t>(v.graphics.regs[GC_PARADISE_BANK] & PARADISE_BANK_MASK) *
                   PARADISE_BANK_UNIT;
        case SvgaChipset::Ati:
            // Bit 0 is shifted out: a stored 06h is bank 3, base 30000h.
            return static_cast<uint32_t>((v.svga.ati_regs[ATI_BANK_REGISTER] >> ATI_BANK_SHIFT) &
                                         ATI_BANK_MASK) *
                   BANK_BYTES;
        case SvgaChipset::Trident:
            // In the old mode the bank register is ignored and the window stays at the start of
            // memory.
            if (!v.sequencer.trident_new_mode) return 0;
            // A stored 01h becomes 03h after the XOR, base 30000h.
            return static_cast<uint32_t>(
                       (v.sequencer.regs[SEQ_TRIDENT_MODE_1] ^ TRIDENT_INVERTED_BIT) &
                       TRIDENT_BANK_MASK) *
                   BANK_BYTES;
        case SvgaChipset::Tseng: {
            const uint8_t seg = v.svga.tseng_segment;
            // One byte holds both banks: 21h writes to bank 1 and reads from bank 2.
            const uint8_t bank = for_write ? (seg & TSENG_BANK_MASK) : (seg >> TSENG_READ_SHIFT);
            return uint32_t{bank} * BANK_BYTES;
        }
        default:
            return 0;
    }
}

void reset_svga_banks(MachineState& s) {
    VideoState& v = s.video;
    v.graphics.regs[GC_PARADISE_BANK] = 0;
    // Zero differs from the unlock value 5, so this also locks the Paradise bank register until a
    // program opens it again.
    v.graphics.regs[GC_PARADISE_LOCK] = 0;
    v.svga.ati_regs[ATI_BANK_REGISTER] = 0;
    v.sequencer.regs[SEQ_TRIDENT_MODE_1] = TRIDENT_INVERTED_BIT;  // reads as bank 0
    v.sequencer.trident_new_mode = false;
    v.svga.tseng_segment = 0;
}

// `*value` is left untouched when the result is false.
bool svga_port_read(MachineState& s, uint16_t port, uint8_t* value) {
    SvgaBankRegs& r = s.video.svga;
    if (s.config.svga == SvgaChipset::Ati) {
        if (port == ATI_EXTENDED_PORT) {
            *value = r.ati_index;
            return true;
        }
        if (port == ATI_EXTENDED_DATA_PORT) {
            *value = r.ati_regs[r.ati_index];
            return true;
        }
    }
    if (s.config.svga == SvgaChipset::Tseng && port == TSENG_SEGMENT_SELECT_PORT) {
        *value = r.tseng_segment;
        return true;
    }
    return false;
}

bool svga_port_write(MachineState& s, uint16_t port, uint8_t value) {
    SvgaBankRegs& r = s.video.svga;
    if (s.config.svga == SvgaChipset::Ati) {
        if (port == ATI_EXTENDED_PORT) {
            r.ati_index = value;
            return true;
        }
        if (port == ATI_EXTENDED_DATA_PORT) {
            r.ati_regs[r.ati_index] = value;
            return true;
        }
    }
    if (s.config.svga == SvgaChipset::Tseng && port == TSENG_SEGMENT_SELECT_PORT) {
        r.tseng_segment = value;
        return true;
    }
    return false;
}

}  // namespace platform
