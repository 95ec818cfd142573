/*
 * Carries a picture program from its start to its DOS exit, with one PictureState handed from step
 * to step. The header is read first, then an adapter is chosen and a mode set, and only then are
 * lines drawn, since the row geometry depends on both the header and the screen fields. Drawing
 * walks the source pointer and the current line forward together, one plane at a time for planar
 * pictures. The two builds share this path and branch on the build value.
 */
#include "picture/display_flow.h"

#include <algorithm>

#include "picture/detect_adapter.h"
#include "picture/dos_calls.h"
#include "picture/messages.h"
#include "picture/picture_modes.h"
#include "picture/rle_rows.h"
#include "picture/super_vga.h"
#include "picture/switches.h"
#include "platform/machine/interrupts.h"
#include "platform/machine/regs.h"

namespace picture {

namespace {

constexpr uint8_t READ_KEY = 0x00;  // INT 16h AH=00h: waits for a key

void set_bios_mode(platform::Pc& pc, uint8_t mode) {
    platform::Regs r;
    // The mode is eight bits wide, so AH becomes 00h, the set-mode function, and AL the mode.
    r.ax = mode;
    pc.intr(platform::INT_VIDEO, r);
}

void wait_for_key(platform::Pc& pc) {
    platform::Regs r;
    r.set_ah(READ_KEY);
    pc.intr(platform::INT_KEYBOARD, r);
}

bool planar_depth(int16_t bits_per_pixel) {
    return bits_per_pixel >= 2 && bits_per_pixel <= 4;
}

}  // namespace

void set_row_geometry(platform::Pc& pc, PictureState& state) {
    RowState& row = state.row;
    const PictureHeader& h = state.header;
    row.source_pointer = {h.data_offset, state.image_segment};
    row.data_end = platform::FarPtr{0, state.image_segment}.linear() + pc.program().image_bytes;
    state.current_line = 0;
    row.row_length = h.bytes_per_line;
    row.line_advance = static_cast<uint16_t>(h.bytes_per_line);
    // Only the copy is clipped to the screen; the row length stays whole, so a picture wider than
    // the screen loses its right edge without shifting the next line.
    row.copy_count = std::min(h.bytes_per_line, state.screen.screen_bytes_per_line);
    if (planar_depth(h.bits_per_pixel)) {
        // Planar rows are measured per plane, rounded up to whole bytes: a width of 100 at 4 bits
        // gives 107 >> 3 = 13 bytes a plane and an advance of 52 bytes a line.
        row.row_length = static_cast<int16_t>(static_cast<uint16_t>(h.width + 7) >> 3);
        row.line_advance = static_cast<uint16_t>(row.row_length * h.bits_per_pixel);
        row.copy_count = std::min(row.row_length, state.screen.screen_bytes_per_line);
    }
}

namespace {

void draw_line(platform::Pc& pc, PictureState& state, SourceCache& source) {
    const PictureHeader& h = state.header;
    RowState& row = state.row;
    // Run-length rows vary in stored size, so the fixed advance from set_row_geometry does not
    // hold and is cleared before each line.
    if (h.compression == COMPRESSION_RLE) row.line_advance = 0;
    row.source = row.source_pointer;
    if (state.build == StubBuild::Later && state.banked_mode) {
        write_banked_row(pc, state, state.screen.banked_rows[state.current_line], source);
        return;
    }
    const platform::FarPtr destination{state.screen.row_table[state.current_line],
                                       state.screen.screen_segment};
    if (!planar_depth(h.bits_per_pixel)) {
        write_row(pc, state, destination, source);
        return;
    }
    // Every pass writes to the same screen address and the map mask picks the plane: 4 bits a
    // pixel use masks 1, 2, 4 and 8. The full mask afterwards lets later writes reach all planes
    // again.
    for (int k = 0; k < h.bits_per_pixel; ++k) {
        set_map_mask(pc, static_cast<uint8_t>(1 << k));
        write_row(pc, state, destination, source);
    }
    set_map_mask(pc, ALL_PLANES);
}

}  // namespace

// Top to bottom, min(height, screen_height) lines; a height of 0 or less draws none.
void draw_picture(platform::Pc& pc, PictureState& state) {
    set_row_geometry(pc, state);
    int16_t lines_left = state.header.height;
    if (lines_left <= 0) return;
    const int16_t last = std::min<int16_t>(state.screen.screen_height, ROW_TABLE_ENTRIES);
    SourceCache source(pc);
    while (state.current_line < last) {
        draw_line(pc, state, source);
        advance_source(state.row);
        ++state.current_line;
        if (--lines_left == 0) break;
    }
}

uint16_t build_data_offset(StubBuild build) {
    const BuildLayout& l = build_layout(build);
    const uint16_t rest = l.code_end % PARAGRAPH;
    // A code end already on a paragraph boundary adds nothing, not a whole paragraph. With 16-byte
    // paragraphs, an end of 1005h leaves a rest of 5 and adds 11 to the base.
    const uint16_t d = rest == 0 ? 0 : static_cast<uint16_t>(PARAGRAPH - rest);
    return static_cast<uint16_t>(l.data_offset_base + d);
}

PictureHeader read_picture_header(platform::Pc& pc, uint16_t seg) {
    namespace at = image_offset;
    PictureHeader h;
    h.magic = pc.read16(seg, at::MAGIC);
    h.format_word = pc.read16(seg, at::FORMAT_WORD);
    h.stub_word = pc.read16(seg, at::STUB_WORD);
    h.data_offset = pc.read16(seg, at::DATA_OFFSET);
    h.width = pc.read16(seg, at::WIDTH);
    // Height is read as signed, so 8000h and above turn negative and draw_picture draws nothing.
    h.height = static_cast<int16_t>(pc.read16(seg, at::HEIGHT));
    h.bytes_per_line = static_cast<int16_t>(pc.read16(seg, at::BYTES_PER_LINE));
    h.bits_per_pixel = static_cast<int16_t>(pc.read16(seg, at::BITS_PER_PIXEL));
    h.compression = pc.read16(seg, at::COMPRESSION);
    return h;
}

void restore_text_mode(platform::Pc& pc, const PictureState& state) {
    if (state.build == StubBuild::Later && state.keep_graphics) return;
    if (state.display_adapter != ADAPTER_HERCULES) {
        set_bios_mode(pc, MODE_TEXT_COLOUR);
        return;
    }
    // The BIOS has no Hercules graphics mode to leave, so the card itself is put back to text
    // through its registers before the BIOS is told of mode 07h.
    pc.out8(HERCULES_CONFIG_PORT, HERCULES_TEXT_ONLY);
    program_hercules_crtc(pc, state, HERCULES_TEXT_MODE, HERCULES_TEXT_CRTC, HERCULES_TEXT_FILL,
                          HERCULES_TEXT_WORDS);
    set_bios_mode(pc, MODE_TEXT_MONO);
}

PictureState begin_picture(platform::Pc& pc, StubBuild build) {
    PictureState state;
    state.build = build;
    state.image_segment = pc.program().image_segment;
    // Must come before the header is read, because read_picture_header takes the data offset from
    // this same word.
    pc.write16(state.image_segment, image_offset::DATA_OFFSET, build_data_offset(build));
    state.header = read_picture_header(pc, state.image_segment);
    return state;
}

void picture_stub_main(platform::Pc& pc, StubBuild build) {
    PictureState state = begin_picture(pc, build);
    if (build == StubBuild::Later) parse_switches(pc, state);
    // An adapter already set after the switches is kept without detection, so it need not match
    // the card present.
    if (build == StubBuild::Earlier || state.display_adapter == ADAPTER_NONE)
        state.display_adapter = detect_adapter(pc, state);
    if (state.display_adapter == ADAPTER_NONE) {
        print_text(pc, state, NO_ADAPTER_MESSAGE);
        if (build == StubBuild::Later) print_text(pc, state, USAGE_TEXT);
        exit_program(pc, EXIT_NO_ADAPTER);
    }
    // A true result means the mode was refused; exit_program does not return, so drawing is never
    // reached in that case.
    if (set_picture_mode(pc, state)) {
        print_text(
            pc, state,
            build == StubBuild::Later ? UNSUITABLE_ADAPTER_LATER : UNSUITABLE_ADAPTER_EARLIER);
        exit_program(pc, EXIT_UNSUITABLE_ADAPTER);
    }
    draw_picture(pc, state);
    wait_for_key(pc);
    restore_text_mode(pc, state);
    exit_program(pc, EXIT_OK);
}

void picstub_main(platform::Pc& pc) {
    picture_stub_main(pc, StubBuild::Earlier);
}

void picstub_svga_main(platform::Pc& pc) {
    picture_stub_main(pc, StubBuild::Later);
}

}  // namespace picture
