// The services of the video BIOS (INT 10h) by function, which video_bios.cpp dispatches to:
// the mode set and mode query (video_bios_modes.cpp), the cursor, scrolling and character output
// (video_bios_text.cpp), the palette and DAC registers (video_bios_palette.cpp), and what the
// BIOS tells about the adapter (video_bios_info.cpp).
#pragma once

#include <cstdint>
#include <optional>

#include "platform/machine/bios_data_area.h"
#include "platform/machine/machine_state.h"
#include "platform/machine/regs.h"
#include "platform/video/video_modes.h"

namespace platform {

class Pc;

// The mode table's entry for the mode that the data area says is in force.
inline std::optional<VideoMode> current_video_mode(const MachineState& s) {
    return find_video_mode(s.config.adapter, bda::read8(s, bda::VIDEO_MODE), s.config.svga);
}

// Modes.
void report_video_mode(const MachineState& state, Regs& regs);  // AH=0Fh

// Text: the cursor, the display page, scrolling, characters.
void set_cursor_shape(MachineState& state, const Regs& regs);     // AH=01h
void set_cursor_position(MachineState& state, const Regs& regs);  // AH=02h
void read_cursor(const MachineState& state, Regs& regs);          // AH=03h
void select_display_page(MachineState& state, const Regs& regs);  // AH=05h
enum class ScrollDirection { Up, Down };
void scroll_area(MachineState& state, const Regs& regs, ScrollDirection direction);  // 06h, 07h
void read_cell(const MachineState& state, Regs& regs);                               // AH=08h
void write_cells(MachineState& state, const Regs& regs, bool with_attribute);        // AH=09h, 0Ah
void teletype(MachineState& state, uint8_t character);                               // AH=0Eh

// Palette.
void palette_services(Pc& pc, Regs& regs);  // AH=10h

// Information.
void ega_information(const MachineState& state, Regs& regs);      // AH=12h BL=10h
void display_combination(const MachineState& state, Regs& regs);  // AH=1Ah
void functionality_state(Pc& pc, Regs& regs);                     // AH=1Bh

}  // namespace platform
