/*
 * Answers reads and writes of the display adapter's ports according to the adapter in the
 * configuration. Each access is first offered to the EGA/VGA register groups, which report whether
 * they took it; what they leave goes to the status, mode-control and CRT controller registers in
 * state.video. The status bits come from a count of reads and not from a clock, so reading a
 * status port changes the state.
 */
#include "platform/video/video_ports.h"

#include "platform/machine/display_scan.h"
#include "platform/machine/machine_state.h"
#include "platform/video/hercules.h"
#include "platform/video/svga_banks.h"
#include "platform/video/vga_registers.h"
#include "platform/video/video_modes.h"

namespace platform {

namespace {

// Brings the CRTC index into 0-31 when a register is accessed; the index itself is stored whole.
// An index of 2Eh thus reaches register 0Eh.
constexpr uint16_t CRTC_INDEX_MASK = 0x1F;

bool has_colour_ports(AdapterKind a) {
    return a == AdapterKind::Cga || a == AdapterKind::Ega || a == AdapterKind::Vga;
}

// Without an adapter the colour status port still gives retrace bits, so that a program's wait
// for a retrace (the reader's on a colour screen without an EGA or VGA BIOS) ends, as every
// polling loop here does.
bool has_colour_status(AdapterKind a) {
    return has_colour_ports(a) || !adapter_has_display(a);
}

// The EGA and VGA are in this list and in has_colour_ports, so they answer at both sets of
// addresses, whatever mode is set.
bool has_mono_ports(AdapterKind a) {
    return a == AdapterKind::Mda || a == AdapterKind::Hercules || a == AdapterKind::Ega ||
           a == AdapterKind::Vga;
}

// The retrace bits come and go as the status register is read, so that every loop that
// waits for one of their edges ends after a few reads, whatever the host's speed.
uint8_t status_value(VideoState& video, bool hercules) {
    const uint32_t n = video.status_reads++;
    // Bit 0 changes with every read while the vertical retrace is off: even counts give 0, odd
    // ones 1.
    uint8_t value = (n & 1) ? STATUS_RETRACE : 0;
    // Counts 8-15 of each 16 are the vertical retrace, during which bit 0 stays on too: count 6
    // gives 00h, 7 gives 01h, and 8 gives 09h although it is even.
    if ((n >> 3) & 1) value |= STATUS_VERTICAL_RETRACE | STATUS_RETRACE;
    // Bit 7 is on for four reads and off for four, so it also shows outside the vertical retrace
    // above: count 4 gives 80h, count 12 gives 89h.
    if (hercules && ((n >> 2) & 1)) value |= HERCULES_VERTICAL_RETRACE;
    return value;
}

// The EGA/VGA register groups; false when the port is none of theirs.
bool vga_group_read(MachineState& state, uint16_t port, uint8_t* value) {
    const AdapterKind adapter = state.config.adapter;
    // False sends the caller on to its own switch, with the value not yet written.
    if (!adapter_is_ega_class(adapter)) return false;
    switch (port) {
        case ATTRIBUTE_PORT:
        case ATTRIBUTE_READ_PORT:
            if (adapter != AdapterKind::Vga) return false;  // write-only on an EGA
            *value = attribute_read(state, port);
            return true;
        case SEQUENCER_INDEX_PORT:
        case SEQUENCER_DATA_PORT:
            *value = sequencer_read(state, port);
            return true;
        case DAC_PIXEL_MASK_PORT:
        case DAC_WRITE_INDEX_PORT:
        case DAC_DATA_PORT:
            if (adapter != AdapterKind::Vga) return false;
            *value = dac_read(state, port);
            return true;
        case GRAPHICS_INDEX_PORT:
        case GRAPHICS_DATA_PORT:
            *value = graphics_controller_read(state, port);
            return true;
        default:
            return adapter == AdapterKind::Vga && svga_port_read(state, port, value);
    }
}

bool vga_group_write(MachineState& state, uint16_t port, uint8_t value) {
    const AdapterKind adapter = state.config.adapter;
    if (!adapter_is_ega_class(adapter)) return false;
    switch (port) {
        // The attribute controller takes index and data in turn at this one port, so its own
        // flip-flop, not the port number, tells them apart.
        case ATTRIBUTE_PORT:
            attribute_write(state, value);
            return true;
        case SEQUENCER_INDEX_PORT:
        case SEQUENCER_DATA_PORT:
            sequencer_write(state, port, value);
            return true;
        case DAC_PIXEL_MASK_PORT:
        case DAC_READ_INDEX_PORT:
        case DAC_WRITE_INDEX_PORT:
        case DAC_DATA_PORT:
            // On an EGA the write is dropped but still counts as taken, so it goes no further.
            if (adapter == AdapterKind::Vga) dac_write(state, port, value);
            return true;
        case GRAPHICS_INDEX_PORT:
        case GRAPHICS_DATA_PORT:
            graphics_controller_write(state, port, value);
            return true;
        default:
            return adapter == AdapterKind::Vga && svga_port_write(state, port, value);
    }
}

}  // namespace

uint8_t video_port_read(MachineState& state, uint16_t port) {
    const AdapterKind adapter = state.config.adapter;
    VideoState& video = state.video;
    uint8_t value = PORT_ABSENT;
    if (vga_group_read(state, port, &value)) return value;
    switch (port) {
        case CGA_STATUS_PORT:
            // Part of reading the status port: afterwards the next write to the attribute port is
            // taken as an index. It must happen before the return below, whatever the status value
            // is.
            if (adapter_is_ega_class(adapter)) attribute_reset_flip_flop(state);
            if (has_colour_status(adapter)) return status_value(video, false);
            break;
        case MDA_STATUS_PORT:
            if (adapter_is_ega_class(adapter)) attribute_reset_flip_flop(state);
            if (has_mono_ports(adapter))
                return status_value(video, adapter == AdapterKind::Hercules);
            break;
        case 0x3D5:
            if (has_colour_ports(adapter)) return video.crtc[video.crtc_index & CRTC_INDEX_MASK];
            break;
        case 0x3B5:
            if (has_mono_ports(adapter)) return video.crtc[video.crtc_index & CRTC_INDEX_MASK];
            break;
        default:
            break;
    }
    return PORT_ABSENT;
}

void video_port_write(MachineState& state, uint16_t port, uint8_t value) {
    const AdapterKind adapter = state.config.adapter;
    VideoState& video = state.video;
    if (vga_group_write(state, port, value)) return;
    switch (port) {
        case HERCULES_CONFIG_PORT:
            if (adapter == AdapterKind::Hercules) video.hercules_config = value;
            break;
        case CGA_MODE_CONTROL_PORT:
            // Colour and monochrome mode control are kept apart, so an EGA or VGA can hold a
            // different value in each.
            if (has_colour_ports(adapter)) video.cga_mode_control = value;
            break;
        case MDA_MODE_CONTROL_PORT:
            if (has_mono_ports(adapter)) video.mda_mode_control = value;
            break;
        case 0x3D4:
        case 0x3B4:
            // Both address pairs share one index and one set of registers: a number written to
            // 3D4h also selects the register behind 3B5h.
            video.crtc_index = value;
            break;
        case 0x3D5:
        case 0x3B5:
            video.crtc[video.crtc_index & CRTC_INDEX_MASK] = value;
            break;
        default:
            break;
    }
}

DISPLAY_SCAN bool video_signal_on(const MachineState& state) {
    // Only a CGA can switch its picture off here. With mode control 29h bit 3 is set and the
    // signal is on; with 21h it is off.
    if (state.config.adapter != AdapterKind::Cga) return true;
    return (state.video.cga_mode_control & CGA_VIDEO_ENABLE) != 0;
}

}  // namespace platform
