// The reader's lowest layer: its text mode, cell and string writers, cursor, display blanking,
// the beep, and read_input, through which all keys and mouse buttons arrive.
#pragma once

#include <cstdint>

#include "platform/machine/regs.h"
#include "reader/reader_state.h"
#include "reader/text_screen.h"

namespace reader {

constexpr uint8_t MESSAGE_ATTRIBUTE = 0x0E;  // yellow on black
constexpr uint16_t CURSOR_OFF = 0x2000;      // start line 20h hides the cursor

// 6845 mode-control values for 80 x 25 text with blinking: video signal off, and on.
constexpr uint8_t MODE_CONTROL_VIDEO_OFF = 0x21;
constexpr uint8_t MODE_CONTROL_VIDEO_ON = 0x29;
constexpr uint8_t STATUS_RETRACE = 0x01;  // status register bit 0: memory can be written

// BIOS key codes: scan code high, character low.
constexpr uint16_t KEY_CODE_ENTER = 0x1C0D;
constexpr uint16_t KEY_CODE_ESC = 0x011B;
constexpr uint16_t KEY_CODE_F2 = 0x3C00;
constexpr uint8_t CHAR_ESC = 0x1B;

// Mouse button states at the last event.
constexpr uint16_t POINTER_LEFT = 1;
constexpr uint16_t POINTER_RIGHT = 2;

struct KeyInput {
    uint16_t key_code = 0;
    bool click = false;  // only the left mouse button sets it

    uint8_t character() const { return static_cast<uint8_t>(key_code); }
    uint8_t scan_code() const { return static_cast<uint8_t>(key_code >> 8); }
};

void call_video_bios(ReaderState& state, platform::Regs regs);

void init_video(ReaderState& state);
uint16_t write_cell(ReaderState& state, uint16_t cell_offset, uint8_t character, uint8_t attribute);
uint16_t write_string(ReaderState& state, const char* text, uint16_t cell_offset,
                      uint8_t attribute = MESSAGE_ATTRIBUTE);
uint16_t write_message(ReaderState& state, const char* text, uint16_t cell_offset);
// Waits for the start of a display retrace when a CGA needs it (interrupts are then disabled:
// the caller stores and calls end_retrace_store).
bool begin_retrace_store(ReaderState& state);
void end_retrace_store(ReaderState& state, bool waited);

void set_text_mode(ReaderState& state);
void select_display_page(ReaderState& state);
void reset_screen_after_program(ReaderState& state);
void hide_cursor(ReaderState& state);
void set_cursor_shape(ReaderState& state, uint16_t shape);
void set_cursor_position(ReaderState& state, uint8_t row, uint8_t column);
void display_off(ReaderState& state);
void display_on(ReaderState& state);
void beep(ReaderState& state);

// True when a key waits in the BIOS keyboard buffer (INT 16h AH=01h).
bool key_waiting(ReaderState& state);
// Takes the next key from the BIOS keyboard buffer, waiting for one (INT 16h AH=00h).
uint16_t read_key(ReaderState& state);
KeyInput read_input(ReaderState& state);
void wait_for_escape(ReaderState& state);

}  // namespace reader
