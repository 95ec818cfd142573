// The machine's record of its display adapter, as plain data in the shared state: the
// CGA/MDA/Hercules ports, the EGA/VGA register groups (sequencer, graphics controller, attribute
// controller, DAC), the super-VGA bank registers and the video memory that sits behind the
// window at A000h. What the registers do is the adapter's, in platform/video.
#pragma once

#include <array>
#include <cstdint>

namespace platform {

constexpr uint32_t VIDEO_MEMORY_BYTES = 0x80000;  // 512 KiB: four planes, or 640 x 480 x 256
constexpr uint32_t PLANE_BYTES = 0x10000;         // one EGA/VGA bit plane
constexpr int PLANE_COUNT = 4;
constexpr int MAP_MASKS = 1 << PLANE_COUNT;  // the values of the map mask's plane bits
constexpr int8_t NO_PLAIN_PLANE = -1;
constexpr std::array<int8_t, MAP_MASKS> no_plain_planes() {
    std::array<int8_t, MAP_MASKS> planes{};
    planes.fill(NO_PLAIN_PLANE);
    return planes;
}
constexpr int DAC_ENTRIES = 256;
constexpr int SEQUENCER_REGISTERS = 0x10;
constexpr int GRAPHICS_REGISTERS = 0x10;
constexpr int ATTRIBUTE_REGISTERS = 0x15;
constexpr int ATI_EXTENDED_REGISTERS = 0x100;

// Ports 3C4h/3C5h.
struct SequencerRegs {
    uint8_t index = 0;
    uint8_t regs[SEQUENCER_REGISTERS] = {};  // 02h map mask, 04h memory mode (bit 3 chain 4)
    bool trident_new_mode = false;           // a read of index 0Bh selects the 8900's new mode
};

// Ports 3CEh/3CFh.
struct GraphicsControllerRegs {
    uint8_t index = 0;
    // 00h set/reset, 01h enable set/reset, 03h rotate and function, 04h read map select,
    // 05h mode (bits 0-1 write mode, bit 3 read mode), 06h miscellaneous (bit 0 graphics,
    // bits 2-3 memory map), 08h bit mask; Paradise: 09h bank (4 KiB units), 0Fh lock (x5h opens).
    uint8_t regs[GRAPHICS_REGISTERS] = {};
};

// Port 3C0h (index and data through one flip-flop), 3C1h read on a VGA.
struct AttributeRegs {
    uint8_t index = 0;
    bool data_next = false;  // the flip-flop: the next write to 3C0h is data
    // 00h-0Fh palette, 10h mode control (bit 7 colour select gives bits 4-5),
    // 11h overscan, 12h colour plane enable, 13h panning, 14h colour select.
    uint8_t regs[ATTRIBUTE_REGISTERS] = {};
};

// Ports 3C6h-3C9h: 256 colours of three 6-bit components.
struct DacRegs {
    uint8_t pixel_mask = 0xFF;
    uint8_t write_index = 0, read_index = 0;
    uint8_t write_component = 0, read_component = 0;  // 0 red, 1 green, 2 blue
    uint8_t colours[DAC_ENTRIES][3] = {};
};

// The bank registers that are not in the standard groups.
struct SvgaBankRegs {
    uint8_t ati_index = 0;                          // port 1CEh
    uint8_t ati_regs[ATI_EXTENDED_REGISTERS] = {};  // port 1CFh; B2h bits 1-4 the bank
    uint8_t tseng_segment = 0;                      // 3CDh: bits 0-3 write, 4-7 read bank
};

// A machine without a display adapter keeps what the BIOS teletype prints (DOS's character
// output goes through it) as lines on paper: the last 25 of them, printed from the top, the
// oldest going off when a line end comes on the last row. The running program writes it, the
// front end reads it without a lock, as it reads video memory: a frame may show a line half
// printed, the next one shows it whole.
constexpr int TELEPRINTER_ROWS = 25;
constexpr int TELEPRINTER_COLUMNS = 80;
struct TeleprinterState {
    uint8_t rows[TELEPRINTER_ROWS][TELEPRINTER_COLUMNS] = {};  // CP437; 00h where nothing came
    uint8_t row = 0, column = 0;                               // where the next character goes
};

// The running program alone writes it (its port writes, the BIOS, its stores into video
// memory); the front end reads it without a lock to draw, as a CRT scans what the CPU writes
// (display scan: platform/machine/machine_state.h).
struct VideoState {
    uint8_t cga_mode_control = 0x29;  // port 3D8h: bit 3 video signal on, bit 5 blink
    uint8_t mda_mode_control = 0x29;  // port 3B8h; Hercules: bit 1 graphics, bit 7 page 1
    uint8_t hercules_config = 0;      // port 3BFh: bit 0 graphics allowed, bit 1 page 1 mapped
    uint32_t status_reads = 0;        // drives the retrace bits of the status ports
    uint8_t crtc_index = 0;
    uint8_t crtc[32] = {};
    SequencerRegs sequencer;
    GraphicsControllerRegs graphics;
    AttributeRegs attribute;
    DacRegs dac;
    SvgaBankRegs svga;
    uint8_t latches[PLANE_COUNT] = {};  // loaded by every read of planar memory
    // Kept from the registers by every write to those it follows from (update_plain_planes):
    // by map mask, the one plane that stores a CPU write's byte as it comes through an
    // EGA/VGA's planar graphics window (by the graphics controller's write mode, rotation,
    // function, bit mask and set/reset, the memory map, chain 4), or NO_PLAIN_PLANE.
    std::array<int8_t, MAP_MASKS> plain_plane_by_mask = no_plain_planes();
    uint8_t memory[VIDEO_MEMORY_BYTES];  // zero from clear_machine
    TeleprinterState teleprinter;        // with --adapter=none only
};

}  // namespace platform
