// What an EGA/VGA BIOS mode set writes into the register groups: the sequencer, graphics
// controller and attribute controller of the mode, the DAC's default colours, bank 0.
#pragma once

#include "platform/video/video_modes.h"

namespace platform {

struct MachineState;

// Programs the registers for `mode` and, unless keep_memory, clears the planes.
void program_mode_registers(MachineState& state, const VideoMode& mode, bool keep_memory);

// The EGA's 64 colours in the rgbRGB layout as six-bit DAC components (bit 2 red, bit 5
// secondary red; bit 1 green, bit 4 secondary green; bit 0 blue, bit 3 secondary blue).
void ega_colour_components(uint8_t ega_value, uint8_t* rgb);

}  // namespace platform
