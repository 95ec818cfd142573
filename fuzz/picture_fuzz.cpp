// Both builds of the picture program from a picture file's bytes: the adapter, its chipset, the
// start mode, the build and the command-line switches from the control bytes, then the key the
// program waits for (fuzz/support/fuzz_input.h).
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/support/in_process.h"
#include "picture/display_flow.h"
#include "platform/board/board.h"
#include "platform/dos/image_kind.h"
#include "platform/dos/program_loader.h"

namespace {

constexpr const char* SWITCHES[] = {"/CGA", "/EGA", "/VGA", "/HER", "/VER", "/DIS", "/PAR", "/ATI",
                                    "/TNG", "/TRI", "?",    "/",    "/vga", " ",    "/CG",  "x"};
constexpr uint8_t RAW_TAIL_BYTE = 0xF0;  // at and above: the next byte itself goes in the tail

// Control byte 0: the adapter (bits 0-2), no mouse (bit 3). Byte 1: the chipset. Byte 2: the
// start mode.
std::vector<std::string> machine_options(fuzz::ControlBytes& control) {
    const uint8_t machine = control.next();
    std::vector<std::string> options = {fuzz::adapter_option(machine & 7)};
    if (machine & 8) options.push_back("--no-mouse");
    if (std::string chipset = fuzz::svga_option(control.next()); !chipset.empty())
        options.push_back(chipset);
    if (std::string mode = fuzz::start_mode_option(control.next()); !mode.empty())
        options.push_back(mode);
    return options;
}

// Control byte 3: bit 0 set runs the build that bit 1 names; clear, the build the runner
// would choose from the file's layout (bit 1 again when the layout is neither).
platform::ProgramEntry choose_build(fuzz::ControlBytes& control, const std::vector<uint8_t>& file) {
    const uint8_t choice = control.next();
    const platform::ImageKind kind = platform::classify_image(file, fuzz::EMPTY_DRIVE);
    const bool later = (choice & 1) || (kind != platform::ImageKind::PictureEarlier &&
                                        kind != platform::ImageKind::PictureLater)
                           ? (choice & 2) != 0
                           : kind == platform::ImageKind::PictureLater;
    return later ? picture::picstub_svga_main : picture::picstub_main;
}

// Control byte 4: the number of words of the command tail (bits 0-2), each a switch from a
// control byte of its own, or the next byte itself.
std::vector<uint8_t> command_tail(fuzz::ControlBytes& control) {
    std::string text;
    for (int n = control.next() % 8; n > 0; --n) {
        const uint8_t pick = control.next();
        if (pick >= RAW_TAIL_BYTE) {
            text.push_back(static_cast<char>(control.next()));
            continue;
        }
        text += " ";
        text += SWITCHES[pick % std::size(SWITCHES)];
    }
    return platform::command_tail_of_text(std::move(text));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::InProcessMachine machine;
    fuzz::FramedInput input = fuzz::split_input(data, size);
    platform::MachineState* state = machine.power_on(machine_options(input.control));
    if (!state) return 0;
    const platform::ProgramEntry entry = choose_build(input.control, input.file);
    platform::LoadRequest request;
    request.dos_name = "C:\\PICTURE.EXE";
    request.command_tail = command_tail(input.control);
    const platform::LoadResult loaded = platform::load_program(*state, input.file, request);
    if (loaded.error) return 0;
    fuzz::FeedServices services(input.control, {});
    platform::ProgramStart start = loaded.start;
    start.started_from_host = true;
    platform::Pc pc(*state, services, start, platform::board_bus(state->config));
    fuzz::run_entry(entry, pc);
    fuzz::render_last_screen(*state);
    return 0;
}
