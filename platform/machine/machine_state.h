// The whole state of the one PC that a chain of programs shares. It is a plain record that
// lives in a shared memory mapping: every program of the chain (a separate Linux process)
// maps the same one, as programs on a PC sit one above the other in the same memory.
#pragma once

#include <pthread.h>

#include <cstdint>

#include "platform/machine/far_pointer.h"
#include "platform/video/video_state.h"

namespace platform {

constexpr uint32_t MACHINE_STATE_MAGIC = 0x50434D53;  // "SMCP"
constexpr uint32_t MACHINE_STATE_VERSION = 3;

enum class AdapterKind : uint8_t { None, Mda, Hercules, Cga, Ega, Vga };
enum class SvgaChipset : uint8_t { None, Paradise, Ati, Trident, Tseng };
enum class DisplayKind : uint8_t { Terminal, Window, Headless };

constexpr int PATH_CAPACITY = 1024;
constexpr int ENVIRONMENT_CAPACITY = 4096;

struct MachineConfig {
    DisplayKind display = DisplayKind::Headless;
    AdapterKind adapter = AdapterKind::Vga;
    SvgaChipset svga = SvgaChipset::None;
    bool mouse_installed = true;
    uint16_t memory_top_segment = 0xA000;  // the paragraph where conventional memory ends
    uint8_t dos_major = 5, dos_minor = 0;
    uint8_t start_mode = 0x03;
    bool clock_given = false;
    int64_t clock_start_seconds = 0;       // local date and time at start, seconds since 1970
    char drive_root[PATH_CAPACITY] = {};   // the host directory that is drive C:
    char program_dir[PATH_CAPACITY] = {};  // where the platform's own programs live
    char script_path[PATH_CAPACITY] = {};
    char screen_out_path[PATH_CAPACITY] = {};
    // The DOS environment of the first program: NUL-terminated strings, ended by an empty one.
    char environment[ENVIRONMENT_CAPACITY] = {};
    uint16_t environment_bytes = 0;  // including the final empty string
};

// Keys travel from the front end into the BIOS keyboard buffer in the BIOS data area; the
// mouse's reports wait here until the driver takes them.
constexpr int MOUSE_QUEUE_CAPACITY = 64;
struct MouseReport {
    uint16_t buttons = 0;   // bit 0 left, bit 1 right, bit 2 middle
    uint16_t x = 0, y = 0;  // driver positions, pixels of the virtual screen
};

struct MouseState {
    bool installed = false;   // a driver sits behind INT 33h
    int16_t show_count = -1;  // the pointer shows while this is 0
    uint16_t x = 0, y = 0;
    uint16_t buttons = 0;
    uint16_t event_mask = 0;
    uint32_t handler_owner = 0;  // the chain depth of the program whose handler is installed
    uint16_t text_cursor_type = 0;
    uint16_t queue_head = 0, queue_tail = 0;
    MouseReport queue[MOUSE_QUEUE_CAPACITY];
};

// How the programs of the chain and the front end meet.
struct ChainState {
    pthread_mutex_t mutex;
    pthread_cond_t input_ready;     // the front end put input in: a waiting program wakes
    pthread_cond_t program_waits;   // a program found no input: the front end may act
    uint32_t waiting = 0;           // a program sleeps for input
    uint32_t depth = 0;             // programs running one above the other, 1 for the first
    int32_t terminate_status = -1;  // set when the whole chain is to end at once
    uint32_t beeps = 0;             // BIOS bells since the machine started
    uint32_t png_count = 0;         // dumps written as pictures
    uint32_t break_count = 0;       // Ctrl-Break presses
    // A host program (the shell) takes the terminal: the program that starts it asks, and the
    // terminal front end answers once it has given the terminal back to the host.
    pthread_cond_t terminal_handover;
    uint32_t terminal_borrow_request = 0;  // 1 while a host program wants the terminal
    uint32_t terminal_released = 0;        // 1 while the front end has let go of it
};

struct ClockState {
    int64_t host_start_ns = 0;      // host monotonic clock when the machine started
    int64_t dos_start_seconds = 0;  // local date and time then, seconds since 1970
};

struct MachineState {
    uint32_t magic = MACHINE_STATE_MAGIC;
    uint32_t version = MACHINE_STATE_VERSION;
    MachineConfig config;
    ClockState clock;
    ChainState chain;
    VideoState video;
    MouseState mouse;
    uint8_t memory[ADDRESS_SPACE_BYTES];
};

}  // namespace platform
