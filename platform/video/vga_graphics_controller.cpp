// The graphics controller, ports 3CEh/3CFh: how CPU accesses reach the planes, which window
// the memory shows through, and the Paradise bank registers among its extended indices.
#include "platform/machine/machine_state.h"
#include "platform/video/vga_registers.h"
#include "platform/video/video_memory.h"

namespace platform {

namespace {
constexpr uint8_t INDEX_MASK = GRAPHICS_REGISTERS - 1;

bool paradise_locked(const MachineState& s) {
    return (s.video.graphics.regs[GC_PARADISE_LOCK] & PARADISE_LOCK_MASK) != PARADISE_UNLOCKED;
}
}  // namespace

uint8_t graphics_controller_read(MachineState& s, uint16_t port) {
    GraphicsControllerRegs& gc = s.video.graphics;
    if (port == GRAPHICS_INDEX_PORT) return gc.index;
    return gc.regs[gc.index & INDEX_MASK];
}

void graphics_controller_write(MachineState& s, uint16_t port, uint8_t value) {
    GraphicsControllerRegs& gc = s.video.graphics;
    if (port == GRAPHICS_INDEX_PORT) {
        gc.index = value;
        return;
    }
    const uint8_t index = gc.index & INDEX_MASK;
    // The Paradise bank register takes a value only while the lock register is open.
    if (index == GC_PARADISE_BANK && s.config.svga == SvgaChipset::Paradise && paradise_locked(s))
        return;
    gc.regs[index] = value;
    update_plain_planes(s);
}

void graphics_port_write16(MachineState& s, uint16_t, uint16_t value) {
    // The range is the index port and the data port: a word can only start at the index.
    s.video.graphics.index = static_cast<uint8_t>(value);
    graphics_controller_write(s, GRAPHICS_DATA_PORT, static_cast<uint8_t>(value >> 8));
}

}  // namespace platform
