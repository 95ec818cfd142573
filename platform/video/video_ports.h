// The display adapter's I/O ports: mode control, status and CRT controller.
#pragma once

#include <cstdint>

namespace platform {

struct MachineState;

constexpr uint16_t CGA_MODE_CONTROL_PORT = 0x3D8;
constexpr uint16_t CGA_STATUS_PORT = 0x3DA;
constexpr uint16_t MDA_MODE_CONTROL_PORT = 0x3B8;
constexpr uint16_t MDA_STATUS_PORT = 0x3BA;
constexpr uint8_t CGA_VIDEO_ENABLE = 0x08;  // mode-control bit 3: the video signal is on
constexpr uint8_t STATUS_RETRACE = 0x01;    // status bit 0: memory can be written without snow
constexpr uint8_t STATUS_VERTICAL_RETRACE = 0x08;
constexpr uint8_t HERCULES_VERTICAL_RETRACE = 0x80;  // 3BAh bit 7, Hercules cards only
constexpr uint8_t PORT_ABSENT = 0xFF;                // what an empty I/O address reads as

uint8_t video_port_read(MachineState& state, uint16_t port);
void video_port_write(MachineState& state, uint16_t port, uint8_t value);

// False while a CGA's mode-control register keeps the video signal off.
bool video_signal_on(const MachineState& state);

}  // namespace platform
