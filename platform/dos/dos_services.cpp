// INT 21h: the DOS services that the programs of the package call.
#include "platform/dos/dos.h"
#include "platform/dos/dos_execute.h"
#include "platform/dos/dos_functions.h"
#include "platform/dos/file_name_parse.h"
#include "platform/dos/file_services.h"
#include "platform/dos/memory_arena.h"
#include "platform/dos/program_loader.h"
#include "platform/machine/clock.h"
#include "platform/machine/interrupts.h"
#include "platform/machine/machine_state.h"
#include "platform/machine/pc.h"
#include "platform/machine/process_services.h"

namespace platform {

namespace {

constexpr uint8_t STRING_END = '$';
constexpr uint32_t PRINT_LIMIT = 0x10000;  // a string without its "$" stops at the segment's end

// Each character goes two ways: BIOS teletype output (AH=0Eh) puts it on the screen, and the
// host's output gets the same byte.
void output_char(Pc& pc, uint8_t ch) {
    Regs r;
    r.ax = static_cast<uint16_t>(0x0E00 | ch);
    pc.intr(INT_VIDEO, r);
    pc.services().host_output(ch);
}

void print_string(Pc& pc, const Regs& r) {
    uint16_t offset = r.dx;
    // The 16-bit offset wraps from FFFFh to 0, so it can never end the loop itself; the separate
    // count does, after one full segment.
    for (uint32_t n = 0; n < PRINT_LIMIT; ++n, ++offset) {
        const uint8_t ch = pc.read8(r.ds, offset);
        if (ch == STRING_END) break;
        output_char(pc, ch);
    }
}

void get_vector(Pc& pc, Regs& r) {
    // The interrupt table lies at segment 0 with four bytes for each vector, offset first:
    // interrupt 21h has its offset at 84h and its segment at 86h.
    const uint16_t at = static_cast<uint16_t>(r.al() * 4);
    r.bx = pc.read16(0, at);
    r.es = pc.read16(0, static_cast<uint16_t>(at + 2));
}

void set_vector(Pc& pc, const Regs& r) {
    const uint16_t at = static_cast<uint16_t>(r.al() * 4);
    pc.write16(0, at, r.dx);
    pc.write16(0, static_cast<uint16_t>(at + 2), r.ds);
}

void fail(Regs& r, uint16_t error) {
    r.carry = true;
    r.ax = error;
}

void allocate(Pc& pc, Regs& r) {
    // The block is owned by the running program's PSP, which lets dos_execute free whatever the
    // program still holds when it ends.
    const ArenaResult a = arena_allocate(pc.state(), r.bx, pc.program().psp_segment);
    if (a.error) {
        fail(r, a.error);
        // A refused request still reports the largest block in BX. Programs use this by asking for
        // FFFFh paragraphs to learn how much they can get.
        r.bx = a.largest;
        return;
    }
    r.carry = false;
    r.ax = a.segment;
}

void release(Pc& pc, Regs& r) {
    const uint16_t error = arena_free(pc.state(), r.es);
    if (error) return fail(r, error);
    r.carry = false;
}

void resize(Pc& pc, Regs& r) {
    const ArenaResult a = arena_resize(pc.state(), r.es, r.bx);
    if (a.error) {
        fail(r, a.error);
        // As with allocation, BX tells how large the block could become, so the program can ask
        // again with that size.
        r.bx = a.largest;
        return;
    }
    r.carry = false;
}

void parse_name(Pc& pc, Regs& r) {
    const ParseOutcome out = parse_file_name(pc, r.ds, r.si, r.es, r.di, r.al());
    r.set_al(out.result);
    // SI is left where parsing stopped, so a program can parse a second name by calling again. The
    // outcome is in AL alone; the carry flag is not touched.
    r.si = out.stop_offset;
}

void get_date(Pc& pc, Regs& r) {
    const DosDateTime d = dos_date_time(pc.state());
    r.cx = d.year;
    r.set_dh(d.month);
    r.set_dl(d.day);
    r.set_al(d.weekday);
}

void get_time(Pc& pc, Regs& r) {
    const DosDateTime d = dos_date_time(pc.state());
    r.set_ch(d.hour);
    r.set_cl(d.minute);
    r.set_dh(d.second);
    r.set_dl(d.hundredths);
}

}  // namespace

// Ending a program is an exception, so it unwinds through the interrupt call and the program's own
// frames, and nothing after the call runs.
[[noreturn]] void dos_terminate(Pc&) {
    throw ProgramExit{0};
}

// The registers are both request and answer. AH is read once, at the switch, so a service may
// overwrite AX with its result.
void dos_services(Pc& pc, Regs& r) {
    switch (r.ah()) {
        case DOS_TERMINATE:
            // No break is needed, as the call does not return.
            dos_terminate(pc);
        case DOS_OUTPUT_CHAR:
            output_char(pc, r.dl());
            break;
        case DOS_PRINT_STRING:
            print_string(pc, r);
            break;
        case DOS_SET_VECTOR:
            set_vector(pc, r);
            break;
        case DOS_PARSE_FILE_NAME:
            parse_name(pc, r);
            break;
        case DOS_GET_DATE:
            get_date(pc, r);
            break;
        case DOS_GET_TIME:
            get_time(pc, r);
            break;
        case DOS_GET_VERSION:
            // The major number goes in the low byte: version 3.30 is AL=3 and AH=30, so AX=1E03h.
            r.set_al(pc.state().config.dos_major);
            r.set_ah(pc.state().config.dos_minor);
            r.bx = 0;
            r.cx = 0;
            break;
        case DOS_GET_VECTOR:
            get_vector(pc, r);
            break;
        case DOS_OPEN:
            dos_open_file(pc, r);
            break;
        case DOS_CLOSE:
            dos_close_file(pc, r);
            break;
        case DOS_READ:
            dos_read_file(pc, r);
            break;
        case DOS_WRITE:
            dos_write_file(pc, r);
            break;
        case DOS_MOVE_FILE_POINTER:
            dos_move_file_pointer(pc, r);
            break;
        case DOS_ALLOCATE:
            allocate(pc, r);
            break;
        case DOS_FREE:
            release(pc, r);
            break;
        case DOS_RESIZE:
            resize(pc, r);
            break;
        case DOS_EXEC:
            dos_execute(pc, r);
            break;
        case DOS_EXIT:
            throw ProgramExit{r.al()};
        case DOS_GET_EXIT_CODE:
            // This is the code that dos_execute stored; reading it does not clear it, so a second
            // call gives the same answer.
            r.ax = pc.services().last_exit_code;
            break;
        case DOS_GET_CURRENT_PSP:
        case DOS_GET_PSP:
            r.bx = pc.program().psp_segment;
            break;
        default:
            // A function not listed above comes back with carry set and AX=1, and the program goes
            // on.
            fail(r, DOS_ERROR_FUNCTION);
            break;
    }
}

}  // namespace platform
