/*
 * Asks DOS for date and time through INT 21h and unpacks the registers: CX holds the year, and the
 * smaller fields come in byte halves.
 */
#include "platform/crt/dos_clock.h"
#include "platform/dos/dos_functions.h"
#include "platform/machine/interrupts.h"

namespace crt {

DosDate get_date(platform::Pc& pc) {
    platform::Regs r;
    r.ax = platform::dos_ax(platform::DOS_GET_DATE);
    pc.intr(platform::INT_DOS, r);
    return {r.cx, r.dh(), r.dl(), r.al()};
}

DosTime get_time(platform::Pc& pc) {
    platform::Regs r;
    r.ax = platform::dos_ax(platform::DOS_GET_TIME);
    pc.intr(platform::INT_DOS, r);
    return {r.ch(), r.cl(), r.dh(), r.dl()};
}

}  // namespace crt
