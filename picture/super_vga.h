// The later build's 640 x 480 x 256 modes on four super-VGA chipsets: the mode set, the row
// table of banks and window offsets, the bank switch and the rows that step into the next bank.
#pragma once

#include <cstdint>

#include "picture/picture_state.h"
#include "picture/rle_rows.h"
#include "platform/machine/pc.h"

namespace picture {

constexpr uint16_t BANK_CROSS_THRESHOLD = 0xFD7E;  // 65536 - 642
constexpr uint16_t ATI_PORT_OFFSET = 0x0010;       // of the ATI video BIOS at C000h
constexpr uint16_t SUPER_VGA_WIDTH = 640;
constexpr int16_t SUPER_VGA_HEIGHT = 480;

void set_super_vga_mode(platform::Pc& pc, PictureState& state);
void build_banked_row_table(PictureState& state);
void select_bank(platform::Pc& pc, PictureState& state, uint16_t bank);
void write_banked_row(platform::Pc& pc, PictureState& state, const BankedRowEntry& entry);
void write_banked_row(platform::Pc& pc, PictureState& state, const BankedRowEntry& entry,
                      SourceCache& source);
// Returns the count of bytes decoded.
int16_t decode_rle_row_banked(platform::Pc& pc, PictureState& state, platform::FarPtr destination);

}  // namespace picture
