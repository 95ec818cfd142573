#include "platform/crt/runtime_error.h"
#include "platform/dos/dos_functions.h"
#include "platform/machine/interrupts.h"

#include <cstdio>
#include <cstdlib>

namespace crt {

namespace {

using platform::INT_DOS;

// The code location that the message names: the library routine that found the error, as an
// address in the program's image (segment 0000h is the image's first paragraph).
struct CodeLocation {
    uint16_t segment = 0, offset = 0;
};

constexpr CodeLocation FILE_ROUTINES{0x0000, 0x0C1E};
constexpr CodeLocation NUMBER_INPUT{0x0000, 0x0A6F};
constexpr CodeLocation REAL_ARITHMETIC{0x0000, 0x0E3B};

CodeLocation location_of(int error) {
    if (error == ERROR_INVALID_NUMBER) return NUMBER_INPUT;
    if (error >= ERROR_DIVISION_BY_ZERO) return REAL_ARITHMETIC;
    return FILE_ROUTINES;
}

}  // namespace

std::string runtime_error_message(int error) {
    const CodeLocation at = location_of(error);
    char text[48];
    std::snprintf(text, sizeof text, "Runtime error %03d at %04X:%04X.\r\n", error, at.segment,
                  at.offset);
    return text;
}

void runtime_error_stop(Crt& crt, int error) {
    for (char ch : runtime_error_message(error)) {
        platform::Regs r;
        r.ax = platform::dos_ax(platform::DOS_OUTPUT_CHAR);
        r.set_dl(static_cast<uint8_t>(ch));
        crt.pc.intr(INT_DOS, r);
    }
    halt(crt, static_cast<uint8_t>(error));
}

void halt(Crt& crt, uint8_t exit_code) {
    platform::Regs r;
    r.ax = platform::dos_ax(platform::DOS_EXIT, exit_code);
    crt.pc.intr(INT_DOS, r);
    std::abort();  // INT 21h AH=4Ch does not come back
}

}  // namespace crt
