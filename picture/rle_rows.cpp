/*
 * Finds picture bytes in memory for the row writers and steps from line to line.
 * SourceCache::fetch looks up a new stretch when bytes_at cannot answer from the last one. The row
 * functions here each start with an empty cache, and advance_source then uses the line_advance
 * that run-length decoding has raised.
 */
#include "picture/rle_rows.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace picture {

namespace {

constexpr uint16_t PARAGRAPH_OFFSET_MASK = 0x0F;
constexpr int PARAGRAPH_SHIFT = 4;

}  // namespace

uint8_t read_source_byte(platform::Pc& pc, PictureState& state) {
    platform::FarPtr& source = state.row.source;
    const uint8_t b = source.linear() < state.row.data_end ? pc.read8(source) : 0;
    ++source.offset;
    return b;
}

const uint8_t* SourceCache::fetch(platform::FarPtr from, uint32_t data_end,
                                  uint16_t destination_segment, uint32_t* count) {
    const uint32_t linear = from.linear();
    const uint32_t to_wrap = platform::SEGMENT_BYTES - from.offset;
    // Zeros and single bytes leave the count at 0, so bytes_at cannot reuse them.
    count_ = 0;
    data_end_ = data_end;
    destination_segment_ = destination_segment;
    uint32_t n = platform::ADDRESS_SPACE_BYTES - linear;
    if (linear >= data_end) {
        *count = std::min({n, to_wrap, BLOCK_BYTES});
        std::memset(block_.data(), 0, *count);
        return block_.data();
    }
    n = std::min(n, data_end - linear);
    const platform::MemoryRange* device = pc_.bus().memory_run(linear, &n);
    const uint32_t segment_start = platform::linear_address(destination_segment, 0);
    const uint32_t past_start = (linear - segment_start) & platform::ADDRESS_MASK;
    // Device reads may have effects, and the row may be writing the destination segment, so one
    // byte is taken at a time.
    if (device || past_start < platform::SEGMENT_BYTES) {
        pc_.copy_out_linear(block_.data(), linear, 1);
        *count = 1;
        return block_.data();
    }
    // The stretch stops where the destination segment begins, so the row's own stores cannot alter
    // it.
    n = std::min(n, (segment_start - linear) & platform::ADDRESS_MASK);
    bytes_ = pc_.plain_memory(linear);
    base_ = linear;
    count_ = n;
    *count = std::min(n, to_wrap);
    return bytes_;
}

void decode_rle_row(platform::Pc& pc, PictureState& state, platform::FarPtr destination) {
    UnbankedStore store(pc, destination);
    SourceCache source(pc);
    decode_rle_row_into(state, destination.segment, store, source);
}

void write_row(platform::Pc& pc, PictureState& state, platform::FarPtr destination) {
    SourceCache source(pc);
    write_row(pc, state, destination, source);
}

void advance_source(RowState& row) {
    platform::FarPtr& p = row.source_pointer;
    // Offset 1234h with line_advance 50h adds 123h to the segment and leaves 4 + 50h = 54h.
    p.segment = static_cast<uint16_t>(p.segment + (p.offset >> PARAGRAPH_SHIFT));
    p.offset = static_cast<uint16_t>((p.offset & PARAGRAPH_OFFSET_MASK) + row.line_advance);
}

}  // namespace picture
