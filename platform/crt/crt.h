// The console run-time library's state: the current window, the text attribute, the screen it
// writes to and its share of the program's memory. A console program makes one at its start,
// which sets the library up as the classic CRT unit did, and uses it for the whole run.
#pragma once

#include <cstdint>

#include "platform/crt/real.h"
#include "platform/machine/pc.h"

namespace crt {

// A window of the text screen, columns and rows counted from 0 as the BIOS counts them.
struct TextWindow {
    uint8_t left = 0, top = 0, right = 79, bottom = 24;
};

struct Crt final : RealFaultHandler {
    // The start-up: an 80-column text mode (2, 3 and 7 are kept, 0 and 1 give 2 and 3, any
    // other mode gives 3), the whole screen as the window, the colours of the cell under the cursor
    // without blinking, and Ctrl-Break armed.
    explicit Crt(platform::Pc& pc);
    Crt(const Crt&) = delete;
    Crt& operator=(const Crt&) = delete;

    // A failed real operation stops the program with its run-time error.
    void real_fault(int error) override;

    platform::Pc& pc;
    TextWindow window;
    uint8_t text_attribute = 0x07;  // background x 16 + text colour, bit 7 blink
    uint8_t screen_columns = 80, screen_rows = 25;
    uint16_t video_segment = 0xB800;
    uint16_t data_segment = 0;  // the program's memory just past its PSP
    uint16_t data_used = 0;     // bytes of it given to file names and buffers
    RealArithmetic real{this};
};

// `bytes` of the program's memory for the library's own use (file names, file buffers);
// the offset in data_segment.
uint16_t allocate_data(Crt& crt, uint16_t bytes);

}  // namespace crt
