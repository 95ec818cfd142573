#include "fuzz/support/in_process.h"

#include <sanitizer/asan_interface.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/bios/bios.h"
#include "platform/bios/key_names.h"
#include "platform/board/board.h"
#include "platform/frontend/screen_dump.h"
#include "platform/machine/chain_lock.h"
#include "platform/machine/clock.h"
#include "platform/machine/input_wait.h"
#include "platform/machine/machine_options.h"
#include "platform/mouse/mouse_driver.h"
#include "platform/video/picture_renderer.h"
#include "platform/video/text_screen.h"

namespace fuzz {

namespace {

using platform::MachineState;
using platform::NamedKey;
using platform::Pc;

// One millisecond a read: a BIOS tick passes after some 55 reads of the clock.
constexpr int64_t CLOCK_STEP_NS = 1'000'000;
int64_t virtual_clock_ns = 0;
int64_t virtual_clock() {
    return virtual_clock_ns += CLOCK_STEP_NS;
}

// A fixed date, so that nothing a program shows depends on the day of the run.
constexpr const char* CLOCK_OPTION = "--clock=1994-09-05T08:30:00";

constexpr const char* ADAPTERS[] = {"vga", "ega", "cga", "hercules", "mda", "none"};
constexpr const char* CHIPSETS[] = {"", "paradise", "ati", "trident", "tseng"};
constexpr uint8_t START_MODES[] = {0x03, 0x07, 0x01, 0x02, 0x00, 0x04,
                                   0x06, 0x0D, 0x10, 0x12, 0x13};

// The keys the programs act on; most control bytes mean one of them.
constexpr NamedKey NAMED_KEYS[] = {
    NamedKey::Enter, NamedKey::Esc,   NamedKey::Tab,  NamedKey::Up,  NamedKey::Down,
    NamedKey::Left,  NamedKey::Right, NamedKey::Home, NamedKey::End, NamedKey::PgUp,
    NamedKey::PgDn,  NamedKey::F1,    NamedKey::F2,   NamedKey::F3,  NamedKey::F4,
    NamedKey::F5,    NamedKey::F6,    NamedKey::F7,   NamedKey::F8,  NamedKey::Backspace,
    NamedKey::Space, NamedKey::Del,   NamedKey::Ins,  NamedKey::F10,
};
constexpr size_t NAMED_KEY_COUNT = std::size(NAMED_KEYS);

// Control bytes of an event, by their first byte.
constexpr uint8_t EVENT_CHARACTER = 0x80;  // 80h-BFh: the next byte typed as a character
constexpr uint8_t EVENT_MOUSE = 0xC0;      // C0h-DFh: low 3 bits buttons, column, row
constexpr uint8_t EVENT_AHEAD = 0xE0;      // E0h-E7h: 1-8 keys into the buffer at once
constexpr uint8_t EVENT_BREAK = 0xE8;      // E8h-EFh: Ctrl-Break
constexpr uint8_t EVENT_DUMP = 0xF0;       // F0h-F7h: the screen rendered as a dump
constexpr uint8_t EVENT_RAW_KEY = 0xF8;    // F8h-FFh: the next two bytes as a key code

constexpr uint8_t MOUSE_BUTTONS = 0x07;
constexpr uint16_t CELL_PIXELS = 8;

// Bytes 00h-5Fh name a key of the table; 60h-7Fh type a character (the quit key 'q' is 70h).
constexpr uint8_t FIRST_TYPED_KEY = 0x60;
constexpr char TYPED_KEYS[] = "abcdefghijklmnopqrstuvwxyzQ -.,'";

uint16_t key_of(uint8_t byte) {
    byte &= 0x7F;
    if (byte >= FIRST_TYPED_KEY) {
        return platform::key_code_for_char(
            static_cast<uint8_t>(TYPED_KEYS[byte - FIRST_TYPED_KEY]));
    }
    return platform::named_key_code(NAMED_KEYS[byte % NAMED_KEY_COUNT]).value_or(0);
}

// What the host did with a program that DOS made ready, from the control bytes.
enum class StartAnswer : uint8_t { NotStarted, Killed, ChainEnded, Ran, RanNested, COUNT };

constexpr int KILLED_EXIT_CODE = 0xFF;  // as the runner reports a program killed by a signal

// The platform's programs that run DOS images: present for DOS, never started.
constexpr const char* IMAGE_RUNNERS[] = {"hyperreader", "picstub", "picstub-svga"};

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "fuzz: %s\n", what.c_str());
    std::abort();
}

void write_bytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) fail("cannot write " + path);
}

}  // namespace

InProcessMachine::InProcessMachine() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/atelier-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data())) fail("cannot make a directory for drive C:");
    directory_ = pattern;
    std::error_code ec;
    std::filesystem::create_directory(directory_ + "/drive", ec);
    std::filesystem::create_directory(directory_ + "/programs", ec);
    // One file under all the names: the others are links to the first.
    write_bytes(directory_ + "/drive/" + PROGRAM_FILE_NAMES[0], {});
    for (const char* name : PROGRAM_FILE_NAMES) {
        if (name != PROGRAM_FILE_NAMES[0])
            std::filesystem::create_symlink(PROGRAM_FILE_NAMES[0], directory_ + "/drive/" + name,
                                            ec);
    }
    for (const char* runner : IMAGE_RUNNERS) {
        const std::string path = directory_ + "/programs/" + runner;
        write_bytes(path, {});
        std::filesystem::permissions(path, std::filesystem::perms::owner_all, ec);
    }
    platform::set_machine_clock_source(virtual_clock);
    const platform::ParsedOptions parsed =
        platform::parse_machine_options({}, false, platform::adapter_has_mode);
    std::string reason;
    mapping_ = platform::create_machine(parsed.config, &reason);
    if (!mapping_) {
        std::fprintf(stderr, "fuzz: %s\n", reason.c_str());
        std::abort();
    }
    // The mapping is not the sanitizer's memory: the bytes past the machine's end, up to the
    // end of its last page, are marked so that a reach past the address space is caught.
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const size_t used = sizeof(MachineState);
    ASAN_POISON_MEMORY_REGION(reinterpret_cast<char*>(&mapping_.state()) + used,
                              (used + page - 1) / page * page - used);
}

MachineState* InProcessMachine::power_on(const std::vector<std::string>& options) {
    std::vector<std::string> arguments = {CLOCK_OPTION, "--display=headless"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    platform::ParsedOptions parsed =
        platform::parse_machine_options(arguments, false, platform::adapter_has_mode);
    if (!parsed.error.empty() || parsed.help) return nullptr;
    std::snprintf(parsed.config.drive_root, platform::PATH_CAPACITY, "%s/drive",
                  directory_.c_str());
    std::snprintf(parsed.config.program_dir, platform::PATH_CAPACITY, "%s/programs",
                  directory_.c_str());
    virtual_clock_ns = 0;
    MachineState& state = mapping_.state();
    platform::power_on_machine(state, parsed.config);
    state.chain.depth = 1;
    return &state;
}

InProcessMachine::~InProcessMachine() {
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
}

void InProcessMachine::put_program_file(const std::vector<uint8_t>& bytes) {
    write_bytes(directory_ + "/drive/" + PROGRAM_FILE_NAMES[0], bytes);
}

std::string adapter_option(uint8_t choice) {
    return std::string("--adapter=") + ADAPTERS[choice % std::size(ADAPTERS)];
}

std::string svga_option(uint8_t choice) {
    const char* chipset = CHIPSETS[choice % std::size(CHIPSETS)];
    return *chipset ? std::string("--svga=") + chipset : std::string();
}

std::string start_mode_option(uint8_t choice) {
    if (choice == 0) return "";
    char option[32];
    // Mostly the modes the programs meet; now and then any byte at all.
    const uint8_t mode = choice < 0xF0 ? START_MODES[choice % std::size(START_MODES)] : choice;
    std::snprintf(option, sizeof option, "--start-mode=%02X", mode);
    return option;
}

void FeedServices::await_input(Pc& pc) {
    MachineState& s = pc.state();
    for (;;) {
        uint8_t op = 0;
        if (!control_.take(&op)) throw platform::ChainTermination{EXIT_INPUT_EXHAUSTED};
        if (op >= EVENT_DUMP && op < EVENT_RAW_KEY) {
            render_dump(s);
            continue;
        }
        platform::ChainLock lock(s);
        if (op < EVENT_CHARACTER) {
            platform::keyboard_push(s, key_of(op));
        } else if (op < EVENT_MOUSE) {
            platform::keyboard_push(s, platform::key_code_for_char(control_.next()));
        } else if (op < EVENT_AHEAD) {
            const uint16_t x = static_cast<uint16_t>(control_.next() % 80 * CELL_PIXELS);
            const uint16_t y = static_cast<uint16_t>(control_.next() % 25 * CELL_PIXELS);
            platform::mouse_queue_report(s, op & MOUSE_BUTTONS, x, y);
        } else if (op < EVENT_BREAK) {
            for (int i = 0; i <= (op & 7); ++i)
                platform::keyboard_push(s, key_of(control_.next()));
        } else if (op < EVENT_DUMP) {
            platform::keyboard_ctrl_break(s);
        } else {
            platform::keyboard_push(s, control_.next16());
        }
        return;
    }
}

int FeedServices::run_program(Pc& pc, const platform::ProgramLaunch& launch) {
    const auto answer =
        static_cast<StartAnswer>(control_.next() % static_cast<uint8_t>(StartAnswer::COUNT));
    MachineState& s = pc.state();
    switch (answer) {
        case StartAnswer::NotStarted:
            return -1;
        case StartAnswer::Killed:
            return KILLED_EXIT_CODE;
        case StartAnswer::ChainEnded:
            platform::terminate_chain(s, EXIT_INPUT_EXHAUSTED);
            return 0;
        default:
            break;
    }
    if (answer == StartAnswer::RanNested && launch.joins_machine && nested_.entry &&
        nested_.depth_left > 0) {
        FeedServices child(control_, {nested_.entry, nested_.depth_left - 1});
        Pc child_pc(s, child, launch.start, pc.bus());
        const Outcome outcome = run_entry(nested_.entry, child_pc);
        if (outcome.chain_ended) throw platform::ChainTermination{outcome.code};
        return outcome.code;
    }
    // A program of its own: it leaves the screen in a mode of its choice, and an exit code.
    const uint8_t mode = control_.next();
    if (mode & 0x80) platform::set_video_mode(s, START_MODES[mode % std::size(START_MODES)]);
    return control_.next();
}

Outcome run_entry(platform::ProgramEntry entry, Pc& pc) {
    try {
        entry(pc);
    } catch (const platform::ProgramExit& e) {
        return {e.code, false};
    } catch (const platform::ChainTermination& t) {
        return {t.status, true};
    }
    return {0, false};
}

namespace {
// Set when an input is replayed by hand: the dumps go to standard error.
bool showing_dumps() {
    static const bool show = std::getenv("ATELIER_FUZZ_SHOW") != nullptr;
    return show;
}
}  // namespace

void render_dump(const MachineState& state) {
    const platform::TextScreen screen = platform::capture_text_screen(state);
    if (screen.text) {
        const std::string dump = platform::text_dump(screen);
        if (showing_dumps()) std::fputs(dump.c_str(), stderr);
        return;
    }
    const platform::RgbImage image = platform::render_screen(state);
    if (showing_dumps()) {
        std::fprintf(stderr, "--- screen mode=%02X graphics=%dx%d\n", screen.mode, image.width,
                     image.height);
    }
}

void render_last_screen(const MachineState& state) {
    if (showing_dumps() || !platform::capture_text_screen(state).text) render_dump(state);
}

}  // namespace fuzz
