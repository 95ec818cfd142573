// The later build's command line: adapter overrides, the super-VGA chipsets, "/VER", "/DIS"
// and "?", read from the command tail of the program segment prefix.
#pragma once

#include "picture/picture_state.h"
#include "platform/machine/pc.h"

namespace picture {

constexpr char SWITCH_TABLE[] = "/CGA/EGA/VGA/HER/VER/DIS/PAR/ATI/TNG/TRI";
constexpr int SWITCH_CHARS = 4;

// Sets display_adapter, keep_graphics and banked_mode; ends the program for "/VER" and "?".
void parse_switches(platform::Pc& pc, PictureState& state);

}  // namespace picture
