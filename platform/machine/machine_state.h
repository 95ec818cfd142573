// The whole state of the one PC that a chain of programs shares. It is a plain record that
// lives in a shared memory mapping: every program of the chain (a separate Linux process)
// maps the same one, as programs on a PC sit one above the other in the same memory.
//
// Who may touch what: one program runs at a time (the one that started it waits in DOS
// load-and-execute), on its process's main thread; the front end runs on a thread of the first
// process. Each part below says how it is shared between them. "The chain lock" is
// ChainState::mutex, taken through ChainLock; "display scan" means that the front end reads
// without a lock while the program writes, as a CRT shows memory that the CPU is writing: a
// frame may show a change half made, the next one shows it whole; the functions that read so
// are marked DISPLAY_SCAN (platform/machine/display_scan.h).
#pragma once

#include <pthread.h>

#include <atomic>
#include <cstdint>

#include "platform/machine/far_pointer.h"
#include "platform/machine/mouse_state.h"
#include "platform/machine/video_state.h"
#include "platform/machine/wake_word.h"

namespace platform {

constexpr uint32_t MACHINE_STATE_MAGIC = 0x50434D53;  // "SMCP"
constexpr uint32_t MACHINE_STATE_VERSION = 4;

enum class AdapterKind : uint8_t { None, Mda, Hercules, Cga, Ega, Vga };
enum class SvgaChipset : uint8_t { None, Paradise, Ati, Trident, Tseng };
enum class DisplayKind : uint8_t { Terminal, Window, Headless };

constexpr int PATH_CAPACITY = 1024;
constexpr int ENVIRONMENT_CAPACITY = 4096;

// Written by the first program before the front end and any other program start; read-only
// afterwards, so read without a lock.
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

// How the programs of the chain and the front end meet. A sleeper takes the chain lock, checks
// its condition, and sleeps on a wake word through ChainLock::wait, which lets go of the lock
// meanwhile; whoever changes what a sleeper waits for does so under the chain lock, then wakes
// the word. The lock is robust: when its holder dies, the next taker takes it over. Nothing
// here is left waiting on a process, so a program's death never blocks another.
struct ChainState {
    pthread_mutex_t mutex;       // the chain lock: robust, process-shared
    WakeWord input_ready;        // the front end put input in, or the chain ends: a program wakes
    WakeWord program_waits;      // a program found no input: the front end may act
    WakeWord terminal_handover;  // a request or an answer below changed, or the chain ends
    // Under the chain lock.
    uint32_t waiting = 0;      // a program sleeps for input
    uint32_t depth = 0;        // programs running one above the other, 1 for the first
    uint32_t break_count = 0;  // Ctrl-Break presses
    // A host program (the shell) takes the terminal: the program that starts it asks, and the
    // terminal front end answers once it has given the terminal back to the host. Under the
    // chain lock.
    uint32_t terminal_borrow_request = 0;  // 1 while a host program wants the terminal
    uint32_t terminal_released = 0;        // 1 while the front end has let go of it
    // Atomic, changed without the lock. The status the whole chain is to end with at once, -1
    // while it goes on: a signal's path and the emergency key set it, and may not wait for a
    // lock that a stuck program holds.
    std::atomic<int32_t> terminate_status{-1};
    std::atomic<uint32_t> beeps{0};  // BIOS bells since the machine started, for the front end
    // The headless front end's alone, in the first process.
    uint32_t png_count = 0;  // dumps written as pictures
};
static_assert(std::atomic<int32_t>::is_always_lock_free, "shared between processes");

// Set at creation, read-only afterwards.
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
    // The devices' records (video_state.h, mouse_state.h): plain data, which the devices in
    // their own folders read and write.
    VideoState video;  // the running program's; the front end reads it (display scan)
    MouseState mouse;  // keys travel in the BIOS keyboard buffer in `memory`, reports here
    // The running program's, but for: the BIOS keyboard buffer (its head, tail and slots) and
    // the break flag at 0040:0071, which the front end writes: under the chain lock; the
    // display's part (text memory, the BIOS data area's video fields), which the front end
    // reads (display scan). Zero from clear_machine, as the video memory.
    uint8_t memory[ADDRESS_SPACE_BYTES];
};

// The machine as it is before any device powers on: every record at its defaults, all memory
// zero, the chain lock ready, the clock started, `config` in place. The board's power-on goes on
// from here. `storage_zero`: every byte of the record's storage is zero already (a new
// mapping), so that its memory is not cleared again.
void clear_machine(MachineState& state, const MachineConfig& config, bool storage_zero = false);

}  // namespace platform
