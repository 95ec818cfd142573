// The BIOS data area at segment 0040h: the words that the BIOS and the programs share.
#pragma once

#include <cstdint>

#include "platform/machine/byte_order.h"
#include "platform/machine/display_scan.h"
#include "platform/machine/machine_state.h"

namespace platform::bda {

constexpr uint16_t SEGMENT = 0x0040;
constexpr uint32_t LINEAR_BASE = uint32_t{SEGMENT} << 4;  // 00400h

constexpr uint16_t EQUIPMENT_WORD = 0x10;   // bits 4-5: initial video mode (10b colour, 11b mono)
constexpr uint16_t KEYBOARD_FLAGS = 0x17;   // shift, ctrl, alt states
constexpr uint16_t KEYBOARD_HEAD = 0x1A;    // offset of the next key to read
constexpr uint16_t KEYBOARD_TAIL = 0x1C;    // offset where the next key goes
constexpr uint16_t KEYBOARD_BUFFER = 0x1E;  // 16 words, one always left free
constexpr uint16_t KEYBOARD_BUFFER_END = 0x3E;
constexpr uint16_t VIDEO_MODE = 0x49;        // current BIOS video mode
constexpr uint16_t VIDEO_COLUMNS = 0x4A;     // text columns
constexpr uint16_t VIDEO_PAGE_SIZE = 0x4C;   // bytes of one display page
constexpr uint16_t VIDEO_PAGE_START = 0x4E;  // offset of the active page in video memory
constexpr uint16_t CURSOR_POSITIONS = 0x50;  // 8 words: column low byte, row high byte
constexpr uint16_t CURSOR_SHAPE = 0x60;      // end line low byte, start line high byte
constexpr uint16_t ACTIVE_PAGE = 0x62;
constexpr uint16_t CRTC_PORT = 0x63;     // 3D4h colour, 3B4h monochrome
constexpr uint16_t MODE_CONTROL = 0x65;  // last value written to the mode-control port
constexpr uint16_t TIMER_TICKS = 0x6C;   // dword, 18.2 a second since midnight
constexpr uint16_t TIMER_MIDNIGHT = 0x70;
constexpr uint16_t BREAK_FLAG = 0x71;            // bit 7 set by Ctrl-Break
constexpr uint16_t VIDEO_ROWS_MINUS_ONE = 0x84;  // EGA and later
constexpr uint16_t CHARACTER_HEIGHT = 0x85;      // EGA and later
constexpr uint16_t KEYBOARD_BUFFER_START_PTR = 0x80;
constexpr uint16_t KEYBOARD_BUFFER_END_PTR = 0x82;

// The area keeps a cursor position for each of 8 display pages; a page number wraps at 8.
constexpr uint8_t DISPLAY_PAGES = 8;
constexpr uint8_t display_page(uint8_t number) {
    return number % DISPLAY_PAGES;
}
constexpr uint16_t cursor_position(uint8_t page) {
    return static_cast<uint16_t>(CURSOR_POSITIONS + page * 2);
}

// Its bytes and words, by offset in the area.
inline uint8_t read8(const MachineState& s, uint16_t offset) {
    return s.memory[LINEAR_BASE + offset];
}
inline uint16_t read16(const MachineState& s, uint16_t offset) {
    return get_le16(&s.memory[LINEAR_BASE + offset]);
}
inline void write8(MachineState& s, uint16_t offset, uint8_t value) {
    s.memory[LINEAR_BASE + offset] = value;
}
inline void write16(MachineState& s, uint16_t offset, uint16_t value) {
    put_le16(&s.memory[LINEAR_BASE + offset], value);
}

// The same reads for the front end, which reads the area while the program writes it, as it
// reads video memory (display_scan.h).
DISPLAY_SCAN inline uint8_t scan_read8(const MachineState& s, uint16_t offset) {
    return s.memory[LINEAR_BASE + offset];
}
DISPLAY_SCAN inline uint16_t scan_read16(const MachineState& s, uint16_t offset) {
    const uint8_t word[2] = {s.memory[LINEAR_BASE + offset], s.memory[LINEAR_BASE + offset + 1]};
    return get_le16(word);
}

// The keyboard buffer holds a key: its head and tail differ.
inline bool keyboard_holds_key(const MachineState& s) {
    return read16(s, KEYBOARD_HEAD) != read16(s, KEYBOARD_TAIL);
}

}  // namespace platform::bda
