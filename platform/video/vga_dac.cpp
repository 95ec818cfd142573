// The VGA's DAC, ports 3C6h-3C9h: 256 colour registers of three 6-bit components, written
// and read red, green, blue in turn, the index moving on after the blue.
#include "platform/machine/machine_state.h"
#include "platform/video/vga_registers.h"

namespace platform {

namespace {
constexpr uint8_t COMPONENTS = 3;
}

// Reads follow their own index and component counter, separate from the write pair, so reading
// colours does not disturb a write sequence in progress.
uint8_t dac_read(MachineState& s, uint16_t port) {
    DacRegs& d = s.video.dac;
    switch (port) {
        case DAC_PIXEL_MASK_PORT:
            return d.pixel_mask;
        case DAC_WRITE_INDEX_PORT:
            return d.write_index;
        case DAC_DATA_PORT: {
            // The value is fetched before the counters move, because the step below may already
            // point at the next colour.
            const uint8_t v = d.colours[d.read_index][d.read_component];
            if (++d.read_component == COMPONENTS) {
                d.read_component = 0;
                ++d.read_index;
            }
            return v;
        }
        default:
            return 0;
    }
}

// A colour takes three data writes after its index; with index 0, the bytes 3Fh, 00h, 00h make
// colour 0 full red and leave the index at 1.
void dac_write(MachineState& s, uint16_t port, uint8_t value) {
    DacRegs& d = s.video.dac;
    switch (port) {
        case DAC_PIXEL_MASK_PORT:
            d.pixel_mask = value;
            break;
        case DAC_READ_INDEX_PORT:
            d.read_index = value;
            // Setting an index restarts at red, so a half-finished triple cannot shift the
            // components that follow.
            d.read_component = 0;
            break;
        case DAC_WRITE_INDEX_PORT:
            d.write_index = value;
            d.write_component = 0;
            break;
        case DAC_DATA_PORT:
            // The top two bits are dropped, so FFh is stored as 3Fh. Each component takes effect
            // at once, without waiting for the blue.
            d.colours[d.write_index][d.write_component] = value & DAC_COMPONENT_MASK;
            if (++d.write_component == COMPONENTS) {
                d.write_component = 0;
                ++d.write_index;
            }
            break;
        default:
            break;
    }
}

}  // namespace platform
