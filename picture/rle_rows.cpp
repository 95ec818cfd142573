/*
 * Puts one picture row into memory at a given destination, copying raw bytes or expanding runs as
 * the header's compression field says. Both paths pull bytes through one bounded reader that moves
 * row.source. Decoding also adds what it consumed to line_advance, which advance_source then
 * applies to source_pointer, so line_advance needs its start value before each row.
 */
#include "picture/rle_rows.h"

namespace picture {

namespace {
constexpr uint16_t PARAGRAPH_OFFSET_MASK = 0x0F;
constexpr int PARAGRAPH_SHIFT = 4;
}  // namespace

uint8_t read_source_byte(platform::Pc& pc, PictureState& state) {
    platform::FarPtr& source = state.row.source;
    // The offset moves on even past data_end, so the byte counts of the callers stay true.
    const uint8_t b = source.linear() < state.row.data_end ? pc.read8(source) : 0;
    ++source.offset;
    return b;
}

void decode_rle_row(platform::Pc& pc, PictureState& state, platform::FarPtr destination) {
    RowState& row = state.row;
    int16_t i = 0;
    do {
        const uint8_t b = read_source_byte(pc, state);
        ++row.line_advance;
        if ((b & RUN_MARKER) == RUN_MARKER) {
            const int n = b & RUN_COUNT_MASK;
            const uint8_t v = read_source_byte(pc, state);
            ++row.line_advance;
            // A run may pass row_length, and a count of 0 uses two source bytes but yields none.
            for (int k = 0; k < n; ++k) {
                if (i < row.copy_count)
                    pc.write8(destination.segment, static_cast<uint16_t>(destination.offset + i),
                              v);
                ++i;
            }
        } else {
            if (i < row.copy_count)
                pc.write8(destination.segment, static_cast<uint16_t>(destination.offset + i), b);
            ++i;
        }
    } while (i < row.row_length);
}

void write_row(platform::Pc& pc, PictureState& state, platform::FarPtr destination) {
    if (state.header.compression == COMPRESSION_RLE) {
        decode_rle_row(pc, state, destination);
        return;
    }
    RowState& row = state.row;
    const platform::FarPtr first = row.source;
    for (int16_t i = 0; i < row.copy_count; ++i)
        pc.write8(destination.segment, static_cast<uint16_t>(destination.offset + i),
                  read_source_byte(pc, state));
    row.source = first;
    // With row_length 700 and copy_count 640, the source still ends 700 bytes on.
    row.source.offset = static_cast<uint16_t>(first.offset + row.row_length);
}

void advance_source(RowState& row) {
    platform::FarPtr& p = row.source_pointer;
    // Offset 1234h with an advance of 50h gives segment + 123h and offset 54h.
    p.segment = static_cast<uint16_t>(p.segment + (p.offset >> PARAGRAPH_SHIFT));
    p.offset = static_cast<uint16_t>((p.offset & PARAGRAPH_OFFSET_MASK) + row.line_advance);
}

}  // namespace picture
