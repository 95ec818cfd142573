#include "platform/board/board.h"

#include "platform/bios/bios.h"
#include "platform/dos/dos.h"
#include "platform/dos/memory_arena.h"
#include "platform/machine/interrupts.h"
#include "platform/machine/pc.h"
#include "platform/mouse/mouse_driver.h"
#include "platform/video/svga_banks.h"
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

// Option ROMs and the system BIOS, up to the end of the address space: writes are lost.
constexpr uint32_t ROM_START = 0xC0000;

// What follows clear_machine: the devices power on in the machine it left.
void power_on_devices(MachineState& state) {
    state.mouse.installed = state.config.mouse_installed;
    bios_power_on(state);
    install_video_rom(state);
    arena_init(state, state.config.memory_top_segment);
}

}  // namespace

Bus board_bus() {
    Bus bus;
    bus.attach_interrupt(INT_VIDEO, video_bios);
    bus.attach_interrupt(INT_KEYBOARD, keyboard_bios);
    bus.attach_interrupt(INT_TIMER, timer_bios);
    bus.attach_interrupt(INT_TERMINATE, [](Pc& pc, Regs&) { dos_terminate(pc); });
    bus.attach_interrupt(INT_DOS, dos_services);
    bus.attach_interrupt(INT_MOUSE, mouse_driver);
    bus.attach_ports({VIDEO_PORTS_FIRST, VIDEO_PORTS_LAST, video_port_read, video_port_write});
    bus.attach_ports(
        {ATI_EXTENDED_PORT, ATI_EXTENDED_DATA_PORT, video_port_read, video_port_write});
    bus.attach_memory({VIDEO_WINDOW_START, VIDEO_MEMORY_END, video_memory_read, video_memory_write,
                       video_memory_fill, video_memory_copy_in, video_memory_copy_out});
    bus.attach_memory({ROM_START, ADDRESS_SPACE_BYTES, nullptr, nullptr});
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
