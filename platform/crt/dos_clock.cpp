#include "platform/crt/dos_clock.h"

namespace crt {

namespace {
constexpr uint8_t INT_DOS = 0x21;
constexpr uint16_t DOS_GET_DATE = 0x2A00;  // CX year, DH month, DL day, AL day of the week
constexpr uint16_t DOS_GET_TIME = 0x2C00;  // CH hour, CL minute, DH second, DL hundredths
}  // namespace

DosDate get_date(platform::Pc& pc) {
    platform::Regs r;
    r.ax = DOS_GET_DATE;
    pc.intr(INT_DOS, r);
    return {r.cx, r.dh(), r.dl(), r.al()};
}

DosTime get_time(platform::Pc& pc) {
    platform::Regs r;
    r.ax = DOS_GET_TIME;
    pc.intr(INT_DOS, r);
    return {r.ch(), r.cl(), r.dh(), r.dl()};
}

}  // namespace crt
