/*
 * Settles the adapter code for a picture by narrowing down in stages: the video ROM signature,
 * then the INT 10h functionality call, then the mode bits of the table that the call points to.
 * Without a ROM the two builds part: one probes video memory, the other answers at once. Where the
 * signs point to a monochrome card, the retrace bit of the status port has the last word between
 * Hercules and none.
 */
#include "picture/detect_adapter.h"

#include "platform/machine/interrupts.h"
#include "platform/machine/regs.h"

namespace picture {

namespace {

constexpr uint16_t GET_FUNCTIONALITY = 0x1B00;
constexpr uint8_t FUNCTIONALITY_ANSWER = 0x1B;
constexpr uint8_t GET_VIDEO_MODE = 0x0F;
constexpr uint8_t READ_TICKS = 0x00;  // INT 1Ah AH=00h: CX:DX ticks since midnight
constexpr uint8_t MODE_TEXT_MONO = 0x07;
constexpr uint8_t MODE_07_BIT = 0x80;  // byte 0 bit 7
constexpr uint8_t MODE_0F_BIT = 0x80;  // byte 1 bit 7
constexpr uint8_t MODE_10_BIT = 0x01;  // byte 2 bit 0
constexpr uint8_t MODE_11_BIT = 0x02;  // byte 2 bit 1
constexpr uint16_t MEMORY_PROBE_PATTERN = 0x55AA;
constexpr uint16_t MEMORY_PROBE_WORDS = 16;

uint8_t current_video_mode(platform::Pc& pc) {
    platform::Regs r;
    r.set_ah(GET_VIDEO_MODE);
    pc.intr(platform::INT_VIDEO, r);
    return r.al();
}

DisplayAdapter hercules_or_none(platform::Pc& pc, PictureState& state) {
    return probe_hercules(pc, state) ? ADAPTER_HERCULES : ADAPTER_NONE;
}

// No option ROM: a CGA, MDA or Hercules card.
DisplayAdapter detect_without_rom(platform::Pc& pc, PictureState& state) {
    // This build touches neither memory nor port here, so a machine without a video ROM cannot
    // come out as ADAPTER_NONE.
    if (state.build == StubBuild::Later) return ADAPTER_HERCULES;
    if (probe_video_memory(pc, MONO_SEGMENT)) return hercules_or_none(pc, state);
    return probe_video_memory(pc, COLOUR_SEGMENT) ? ADAPTER_CGA : ADAPTER_NONE;
}

}  // namespace

uint32_t read_bios_ticks(platform::Pc& pc) {
    platform::Regs r;
    r.set_ah(READ_TICKS);
    pc.intr(platform::INT_TIMER, r);
    // CX is widened before the shift so that its bits survive: CX=0012h and DX=3456h give
    // 00123456h.
    return uint32_t{r.cx} << 16 | r.dx;
}

bool probe_hercules(platform::Pc& pc, PictureState& state) {
    for (;;) {
        // The snapshot is taken afresh on each pass, so only a tick that falls around the port
        // read ends the wait: 100 then 100 goes round again, 100 then 101 returns false.
        state.tick_snapshot = read_bios_ticks(pc);
        if (pc.in8(HERCULES_STATUS_PORT) & HERCULES_RETRACE_BIT) return true;
        if (read_bios_ticks(pc) != state.tick_snapshot) return false;
    }
}

// The words that the probe overwrites are put back: the segment may be the screen in use.
bool probe_video_memory(platform::Pc& pc, uint16_t segment) {
    uint16_t saved[MEMORY_PROBE_WORDS];
    uint16_t pattern = MEMORY_PROBE_PATTERN;
    uint16_t written = 0;
    bool answered = true;
    for (; written < MEMORY_PROBE_WORDS; ++written) {
        const uint16_t offset = static_cast<uint16_t>(written * 2);
        saved[written] = pc.read16(segment, offset);
        pc.write16(segment, offset, pattern);
        if (pc.read16(segment, offset) != pattern) {
            answered = false;
            // The word that failed was written too, so it counts for the restore below: a failure
            // at word 0 still puts one word back.
            ++written;
            break;
        }
        // Alternating 55AAh and AA55h tries each data bit as both 0 and 1 within two words.
        pattern = static_cast<uint16_t>(~pattern);
    }
    for (uint16_t i = 0; i < written; ++i)
        pc.write16(segment, static_cast<uint16_t>(i * 2), saved[i]);
    return answered;
}

DisplayAdapter detect_adapter(platform::Pc& pc, PictureState& state) {
    if (pc.read16(VIDEO_ROM_SEGMENT, 0) != ROM_SIGNATURE) return detect_without_rom(pc, state);
    platform::Regs r;
    r.ax = GET_FUNCTIONALITY;
    r.bx = 0;
    r.es = state.image_segment;
    r.di = image_offset::FUNCTIONALITY_BUFFER;
    pc.intr(platform::INT_VIDEO, r);
    if (r.al() != FUNCTIONALITY_ANSWER) {
        // An EGA: its BIOS knows no functionality table.
        if (current_video_mode(pc) == MODE_TEXT_MONO) return hercules_or_none(pc, state);
        return ADAPTER_EGA;
    }
    const platform::FarPtr table{
        pc.read16(state.image_segment, image_offset::FUNCTIONALITY_BUFFER),
        pc.read16(state.image_segment, image_offset::FUNCTIONALITY_BUFFER + 2)};
    auto table_byte = [&](uint16_t n) {
        return pc.read8(table.segment, static_cast<uint16_t>(table.offset + n));
    };
    if (current_video_mode(pc) == MODE_TEXT_MONO && (table_byte(0) & MODE_07_BIT))
        return hercules_or_none(pc, state);
    // Mode 11h is tested first because a VGA offers the EGA modes as well: 03h in byte 2 means
    // VGA, 01h means EGA.
    if (table_byte(2) & MODE_11_BIT) return ADAPTER_VGA;
    // Either 640 x 350 mode marks an EGA-class card; a table with neither is a CGA's.
    if ((table_byte(2) & MODE_10_BIT) || (table_byte(1) & MODE_0F_BIT)) return ADAPTER_EGA;
    return ADAPTER_CGA;
}

}  // namespace picture
