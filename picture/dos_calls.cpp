/*
 * Wraps two DOS calls for the picture programs, going through the program's own memory because DOS
 * sees only segment and offset addresses.
 */
#include "picture/dos_calls.h"

#include <cstdlib>

#include "platform/dos/dos_functions.h"
#include "platform/machine/interrupts.h"
#include "platform/machine/regs.h"

namespace picture {

namespace {
constexpr char TEXT_END = '$';
}

void print_text(platform::Pc& pc, const PictureState& state, const char* text) {
    uint16_t i = 0;
    // One byte is held back for the closing "$", so a text too long for the buffer is cut short
    // but still ends properly. A zero byte does not stop the copy; the text needs its own "$".
    for (; i + 1 < image_offset::MESSAGE_BUFFER_BYTES && text[i] != TEXT_END; ++i)
        pc.write8(state.image_segment, static_cast<uint16_t>(image_offset::MESSAGE_BUFFER + i),
                  static_cast<uint8_t>(text[i]));
    pc.write8(state.image_segment, static_cast<uint16_t>(image_offset::MESSAGE_BUFFER + i),
              TEXT_END);
    platform::Regs r;
    r.set_ah(platform::DOS_PRINT_STRING);
    r.ds = state.image_segment;
    r.dx = image_offset::MESSAGE_BUFFER;
    pc.intr(platform::INT_DOS, r);
}

void exit_program(platform::Pc& pc, uint8_t code) {
    platform::Regs r;
    r.set_ah(platform::DOS_EXIT);
    r.set_al(code);
    pc.intr(platform::INT_DOS, r);
    std::abort();  // DOS does not come back from AH=4Ch
}

}  // namespace picture
