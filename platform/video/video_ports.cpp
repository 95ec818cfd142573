#include "platform/video/video_ports.h"

#include "platform/machine/machine_state.h"

namespace platform {

namespace {

constexpr uint16_t CRTC_INDEX_MASK = 0x1F;

bool has_colour_ports(AdapterKind a) {
    return a == AdapterKind::Cga || a == AdapterKind::Ega || a == AdapterKind::Vga ||
           a == AdapterKind::None;
}

bool has_mono_ports(AdapterKind a) {
    return a == AdapterKind::Mda || a == AdapterKind::Hercules || a == AdapterKind::Ega ||
           a == AdapterKind::Vga;
}

// The retrace bits come and go as the status register is read, so that every loop that
// waits for one of their edges ends after a few reads, whatever the host's speed.
uint8_t status_value(VideoState& video, bool hercules) {
    const uint32_t n = video.status_reads++;
    uint8_t value = (n & 1) ? STATUS_RETRACE : 0;
    if ((n >> 3) & 1) value |= STATUS_VERTICAL_RETRACE | STATUS_RETRACE;
    if (hercules && ((n >> 2) & 1)) value |= HERCULES_VERTICAL_RETRACE;
    return value;
}

}  // namespace

uint8_t video_port_read(MachineState& state, uint16_t port) {
    const AdapterKind adapter = state.config.adapter;
    VideoState& video = state.video;
    switch (port) {
        case CGA_STATUS_PORT:
            if (has_colour_ports(adapter)) return status_value(video, false);
            break;
        case MDA_STATUS_PORT:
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
    switch (port) {
        case CGA_MODE_CONTROL_PORT:
            if (has_colour_ports(adapter)) video.cga_mode_control = value;
            break;
        case MDA_MODE_CONTROL_PORT:
            if (has_mono_ports(adapter)) video.mda_mode_control = value;
            break;
        case 0x3D4:
        case 0x3B4:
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

bool video_signal_on(const MachineState& state) {
    if (state.config.adapter != AdapterKind::Cga) return true;
    return (state.video.cga_mode_control & CGA_VIDEO_ENABLE) != 0;
}

}  // namespace platform
