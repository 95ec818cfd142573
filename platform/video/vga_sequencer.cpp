// The sequencer, ports 3C4h/3C5h: the map mask and the memory mode, and the Trident 8900's
// bank register, which sits among them.
#include "platform/machine/machine_state.h"
#include "platform/video/vga_registers.h"
#include "platform/video/video_memory.h"

namespace platform {

namespace {
constexpr uint8_t TRIDENT_8900_VERSION = 0x03;
constexpr uint8_t INDEX_MASK = SEQUENCER_REGISTERS - 1;
}  // namespace

uint8_t sequencer_read(MachineState& s, uint16_t port) {
    SequencerRegs& seq = s.video.sequencer;
    if (port == SEQUENCER_INDEX_PORT) return seq.index;
    const uint8_t index = seq.index & INDEX_MASK;
    if (s.config.svga == SvgaChipset::Trident && index == SEQ_TRIDENT_VERSION) {
        seq.trident_new_mode = true;
        return TRIDENT_8900_VERSION;
    }
    return seq.regs[index];
}

void sequencer_write(MachineState& s, uint16_t port, uint8_t value) {
    SequencerRegs& seq = s.video.sequencer;
    if (port == SEQUENCER_INDEX_PORT) {
        seq.index = value;
        return;
    }
    const uint8_t index = seq.index & INDEX_MASK;
    if (s.config.svga == SvgaChipset::Trident && index == SEQ_TRIDENT_VERSION) {
        seq.trident_new_mode = false;  // a write selects the old mode
        return;
    }
    seq.regs[index] = value;
    if (index == SEQ_MEMORY_MODE) update_plain_planes(s);
}

void sequencer_port_write16(MachineState& s, uint16_t, uint16_t value) {
    // The range is the index port and the data port: a word can only start at the index.
    s.video.sequencer.index = static_cast<uint8_t>(value);
    sequencer_write(s, SEQUENCER_DATA_PORT, static_cast<uint8_t>(value >> 8));
}

}  // namespace platform
