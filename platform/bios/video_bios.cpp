// INT 10h: the video BIOS of the installed adapter, by the function in AH.
#include "platform/bios/bios.h"
#include "platform/bios/video_bios_services.h"
#include "platform/machine/pc.h"

namespace platform {

// Handlers get the caller's registers by reference and leave their answers there. A function
// without a case changes nothing, so the caller finds its registers as they were.
void video_bios(Pc& pc, Regs& r) {
    MachineState& s = pc.state();
    switch (r.ah()) {
        case 0x00:
            // The result is dropped, so a program is not told here that the adapter lacks the
            // mode. Bit 7 of AL goes along and keeps video memory.
            set_video_mode(s, r.al());
            break;
        case 0x01:
            set_cursor_shape(s, r);
            break;
        case 0x02:
            set_cursor_position(s, r);
            break;
        case 0x03:
            read_cursor(s, r);
            break;
        case 0x05:
            select_display_page(s, r);
            break;
        case 0x06:
            scroll_area(s, r, ScrollDirection::Up);
            break;
        case 0x07:
            scroll_area(s, r, ScrollDirection::Down);
            break;
        case 0x08:
            read_cell(s, r);
            break;
        case 0x09:
            write_cells(s, r, true);
            break;
        case 0x0A:
            write_cells(s, r, false);
            break;
        case 0x0E:
            teletype(s, r.al());
            break;
        case 0x0F:
            report_video_mode(s, r);
            break;
        case 0x10:
            palette_services(pc, r);
            break;
        case 0x12:
            ega_information(s, r);
            break;
        case 0x1A:
            // Without a VGA the registers stay untouched; a program recognises the service by AL
            // coming back as 1Ah.
            display_combination(s, r);
            break;
        case 0x1B:
            // Takes the whole machine because the answer is a table written to the caller's memory
            // at ES:DI.
            functionality_state(pc, r);
            break;
        default:
            break;
    }
}

}  // namespace platform
