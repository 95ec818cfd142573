// The reader from a hypertext's bytes: the machine's settings, then keys, clicks and what the
// programs it starts do, all from the control bytes (fuzz/support/fuzz_input.h).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/support/in_process.h"
#include "platform/board/board.h"
#include "platform/dos/program_loader.h"
#include "reader/startup.h"

namespace {

constexpr const char* DOS_VERSIONS[] = {"5.0", "3.30", "2.11", "1.25", "6.22", "4.0"};
constexpr int NESTED_READERS = 2;

// Control byte 0: the adapter (bits 0-2), no mouse (bit 3), the DOS version (bits 4-6).
// Control byte 1: 0 for all memory, else the paragraph where it ends. Control byte 2: the
// environment.
std::vector<std::string> machine_options(fuzz::ControlBytes& control) {
    const uint8_t machine = control.next();
    std::vector<std::string> options = {fuzz::adapter_option(machine & 7)};
    if (machine & 8) options.push_back("--no-mouse");
    options.push_back(std::string("--dos-version=") + DOS_VERSIONS[(machine >> 4 & 7) % 6]);
    if (const uint8_t top = control.next()) {
        char option[32];
        std::snprintf(option, sizeof option, "--memory-top=%04X", 0x0300 + top * 0x9D);
        options.push_back(option);
    }
    switch (control.next() % 4) {
        case 1:
            options.push_back("--no-env");
            break;
        case 2:
            // An environment past 256 bytes moves the PSP up.
            options.push_back("--env=PATH=C:\\" + std::string(300, 'P'));
            break;
        case 3:
            options.push_back("--env=COMSPEC=C:\\SECTION.EXE");
            break;
        default:
            break;
    }
    return options;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::InProcessMachine machine;
    fuzz::FramedInput input = fuzz::split_input(data, size);
    platform::MachineState* state = machine.power_on(machine_options(input.control));
    if (!state) return 0;
    platform::LoadRequest request;
    request.dos_name = "C:\\COURS.EXE";
    request.command_tail = {0, 0x0D};
    const platform::LoadResult loaded = platform::load_program(*state, input.file, request);
    if (loaded.error) return 0;
    machine.put_program_file(input.file);
    fuzz::FeedServices services(input.control, {reader::reader_main, NESTED_READERS});
    platform::ProgramStart start = loaded.start;
    start.started_from_host = true;
    platform::Pc pc(*state, services, start, platform::board_bus(state->config));
    fuzz::run_entry(reader::reader_main, pc);
    fuzz::render_last_screen(*state);
    return 0;
}
