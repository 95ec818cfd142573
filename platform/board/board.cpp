#include "platform/board/board.h"

#include <algorithm>
#include <cstring>

#include "platform/bios/bios.h"
#include "platform/dos/dos.h"
#include "platform/dos/memory_arena.h"
#include "platform/machine/interrupts.h"
#include "platform/machine/pc.h"
#include "platform/mouse/mouse_driver.h"
#include "platform/video/svga_banks.h"
#include "platform/video/vga_registers.h"
#include "platform/video/video_memory.h"
#include "platform/video/video_modes.h"
#include "platform/video/video_ports.h"
#include "platform/video/video_rom.h"

namespace platform {

namespace {

// The display adapters' I/O: the monochrome, EGA/VGA and colour groups, and the ATI chipset's
// extended-register pair.
constexpr uint16_t VIDEO_PORTS_FIRST = 0x3B0;
constexpr uint16_t VIDEO_PORTS_LAST = 0x3DF;

// Option ROMs and the system BIOS, up to the end of the address space: writes are lost, and
// where no ROM is installed the bus reads FFh.
constexpr uint32_t ROM_START = 0xC0000;
constexpr uint8_t NO_ROM = 0xFF;

// Where the installed ROMs end: only the adapter's sits in the space. The rest answers without
// memory behind it, so that a start touches no page of it.
uint32_t installed_rom_end(const MachineState& state) {
    return ROM_START + video_rom_bytes(state.config.adapter);
}

bool rom_space_read(MachineState& state, uint32_t linear, uint8_t* value) {
    if (linear < installed_rom_end(state)) return false;
    *value = NO_ROM;
    return true;
}

SpanPart rom_space_copy_out(MachineState& state, uint32_t linear, uint8_t* destination,
                            uint32_t count) {
    const uint32_t rom_end = installed_rom_end(state);
    if (linear < rom_end) return {std::min(count, rom_end - linear), false};
    std::memset(destination, NO_ROM, count);
    return {count, true};
}

// What follows clear_machine: the devices power on in the machine it left.
void power_on_devices(MachineState& state) {
    state.mouse.installed = state.config.mouse_installed;
    bios_power_on(state);
    install_video_rom(state);
    arena_init(state, state.config.memory_top_segment);
}

}  // namespace

Bus board_bus(const MachineConfig& config) {
    Bus bus;
    bus.attach_interrupt(INT_VIDEO, video_bios);
    bus.attach_interrupt(INT_KEYBOARD, keyboard_bios);
    bus.attach_interrupt(INT_TIMER, timer_bios);
    bus.attach_interrupt(INT_TERMINATE, [](Pc& pc, Regs&) { dos_terminate(pc); });
    bus.attach_interrupt(INT_DOS, dos_services);
    bus.attach_interrupt(INT_MOUSE, mouse_driver);
    // An EGA's or a VGA's plane registers first, so that they answer without the adapter's
    // other groups.
    if (adapter_is_ega_class(config.adapter)) {
        bus.attach_ports({SEQUENCER_INDEX_PORT, SEQUENCER_DATA_PORT, sequencer_read,
                          sequencer_write, sequencer_port_write16});
        bus.attach_ports({GRAPHICS_INDEX_PORT, GRAPHICS_DATA_PORT, graphics_controller_read,
                          graphics_controller_write, graphics_port_write16});
    }
    bus.attach_ports({VIDEO_PORTS_FIRST, VIDEO_PORTS_LAST, video_port_read, video_port_write});
    bus.attach_ports(
        {ATI_EXTENDED_PORT, ATI_EXTENDED_DATA_PORT, video_port_read, video_port_write});
    bus.attach_memory({VIDEO_WINDOW_START, VIDEO_MEMORY_END, video_memory_read, video_memory_write,
                       video_memory_fill, video_memory_copy_in, video_memory_copy_out});
    bus.attach_memory({ROM_START, ADDRESS_SPACE_BYTES, rom_space_read, nullptr, nullptr, nullptr,
                       rom_space_copy_out});
    bus.attach_event_source(deliver_mouse_events);
    return bus;
}

void power_on_machine(MachineState& state, const MachineConfig& config) {
    clear_machine(state, config);
    power_on_devices(state);
}

MachineMapping create_machine(const MachineConfig& config, std::string* reason) {
    MachineMapping mapping = MachineMapping::create(config, reason);
    if (mapping) power_on_devices(mapping.state());
    return mapping;
}

bool adapter_has_mode(AdapterKind adapter, uint8_t mode, SvgaChipset svga) {
    return find_video_mode(adapter, mode, svga).has_value();
}

}  // namespace platform
