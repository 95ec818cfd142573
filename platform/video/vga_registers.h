// The EGA/VGA register groups, each behind its own ports: sequencer (3C4h/3C5h), graphics
// controller (3CEh/3CFh), attribute controller (3C0h/3C1h) and DAC (3C6h-3C9h).
#pragma once

#include <cstdint>

namespace platform {

struct MachineState;

constexpr uint16_t ATTRIBUTE_PORT = 0x3C0;
constexpr uint16_t ATTRIBUTE_READ_PORT = 0x3C1;
constexpr uint16_t SEQUENCER_INDEX_PORT = 0x3C4;
constexpr uint16_t SEQUENCER_DATA_PORT = 0x3C5;
constexpr uint16_t DAC_PIXEL_MASK_PORT = 0x3C6;
constexpr uint16_t DAC_READ_INDEX_PORT = 0x3C7;
constexpr uint16_t DAC_WRITE_INDEX_PORT = 0x3C8;
constexpr uint16_t DAC_DATA_PORT = 0x3C9;
constexpr uint16_t GRAPHICS_INDEX_PORT = 0x3CE;
constexpr uint16_t GRAPHICS_DATA_PORT = 0x3CF;

// Sequencer indices.
constexpr uint8_t SEQ_MAP_MASK = 0x02;     // bits 0-3: the planes that CPU writes reach
constexpr uint8_t SEQ_MEMORY_MODE = 0x04;  // bit 3: chain 4, one byte a pixel
constexpr uint8_t SEQ_CHAIN_4 = 0x08;
constexpr uint8_t SEQ_TRIDENT_VERSION = 0x0B;  // reading it selects the 8900's new mode
constexpr uint8_t SEQ_TRIDENT_MODE_1 = 0x0E;   // new mode: bits 0-3 bank, bit 1 inverted

// Graphics controller indices.
constexpr uint8_t GC_SET_RESET = 0x00;
constexpr uint8_t GC_ENABLE_SET_RESET = 0x01;
constexpr uint8_t GC_COLOUR_COMPARE = 0x02;
constexpr uint8_t GC_ROTATE = 0x03;  // bits 0-2 rotate count, bits 3-4 function
constexpr uint8_t GC_READ_MAP = 0x04;
constexpr uint8_t GC_MODE = 0x05;  // bits 0-1 write mode, bit 3 read mode
constexpr uint8_t GC_MISC = 0x06;  // bit 0 graphics, bits 2-3 memory map
constexpr uint8_t GC_COLOUR_DONT_CARE = 0x07;
constexpr uint8_t GC_BIT_MASK = 0x08;
constexpr uint8_t GC_PARADISE_BANK = 0x09;  // PR0A: window base in 4 KiB units
constexpr uint8_t GC_PARADISE_LOCK = 0x0F;  // PR5: x5h opens the extended registers
constexpr uint8_t GC_MISC_GRAPHICS = 0x01;
constexpr uint8_t PARADISE_UNLOCKED = 0x05;
constexpr uint8_t PARADISE_LOCK_MASK = 0x07;

// Memory maps of GC_MISC bits 2-3.
constexpr uint8_t MEMORY_MAP_A000_128K = 0, MEMORY_MAP_A000_64K = 1;
constexpr uint8_t MEMORY_MAP_B000 = 2, MEMORY_MAP_B800 = 3;

// Attribute controller indices.
constexpr uint8_t ATTR_PALETTE_COUNT = 16;
constexpr uint8_t ATTR_MODE_CONTROL = 0x10;  // bit 0 graphics, bit 6 8-bit colour, bit 7 P54S
constexpr uint8_t ATTR_OVERSCAN = 0x11;
constexpr uint8_t ATTR_PLANE_ENABLE = 0x12;
constexpr uint8_t ATTR_COLOUR_SELECT = 0x14;
constexpr uint8_t ATTR_INDEX_MASK = 0x1F;
constexpr uint8_t ATTR_P54S = 0x80;

constexpr uint8_t DAC_COMPONENT_MASK = 0x3F;  // six bits a component

uint8_t sequencer_read(MachineState& state, uint16_t port);
void sequencer_write(MachineState& state, uint16_t port, uint8_t value);

uint8_t graphics_controller_read(MachineState& state, uint16_t port);
void graphics_controller_write(MachineState& state, uint16_t port, uint8_t value);

// A word to the sequencer's ports (3C4h-3C5h) or to the graphics controller's (3CEh-3CFh): its
// index, then its data. A 16-colour program writes them for every plane row: the board wires
// these registers on their own for an EGA or a VGA, ahead of the adapter's other ports.
void sequencer_port_write16(MachineState& state, uint16_t port, uint16_t value);
void graphics_port_write16(MachineState& state, uint16_t port, uint16_t value);

uint8_t attribute_read(MachineState& state, uint16_t port);
void attribute_write(MachineState& state, uint8_t value);
void attribute_reset_flip_flop(MachineState& state);  // reading an input status port does it

uint8_t dac_read(MachineState& state, uint16_t port);
void dac_write(MachineState& state, uint16_t port, uint8_t value);

}  // namespace platform
