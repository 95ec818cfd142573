/*
 * Derives what the Hercules card displays from two registers: a bit of the mode control counts
 * only while the matching allow bit is set in the configuration switch.
 */
#include "platform/video/hercules.h"

#include "platform/machine/display_scan.h"
#include "platform/machine/machine_state.h"

namespace platform {

DISPLAY_SCAN bool hercules_graphics_shown(const MachineState& s) {
    if (s.config.adapter != AdapterKind::Hercules) return false;
    return (s.video.mda_mode_control & HERCULES_MODE_GRAPHICS) &&
           (s.video.hercules_config & HERCULES_ALLOW_GRAPHICS);
}

DISPLAY_SCAN uint32_t hercules_shown_page(const MachineState& s) {
    const bool page_1 = (s.video.mda_mode_control & HERCULES_MODE_PAGE_1) &&
                        (s.video.hercules_config & HERCULES_ALLOW_PAGE_1);
    // Page 1 requested but not allowed falls back to page 0.
    return page_1 ? HERCULES_PAGE_1 : HERCULES_PAGE_0;
}

}  // namespace platform
