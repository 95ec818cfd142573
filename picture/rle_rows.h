// Putting one row (or one plane row) of the picture into unbanked video memory, raw or
// run-length coded, and moving the source on to the next line.
#pragma once

#include <array>
#include <cstdint>

#include "picture/picture_state.h"
#include "platform/machine/pc.h"

namespace picture {

// The next picture byte at state.row.source, which moves on; past the end of the picture data
// a damaged or short file reads as zeros.
uint8_t read_source_byte(platform::Pc& pc, PictureState& state);

// The picture bytes from state.row.source on, as read_source_byte gives them, fetched from
// memory a block at a time; row.source moves on by the bytes taken. A block is fetched ahead
// only from plain memory that the row being drawn cannot write (outside the destination's
// segment), else one byte at a time: what the row reads is what byte reads would give.
class SourceBytes {
  public:
    SourceBytes(platform::Pc& pc, RowState& row, uint16_t destination_segment)
        : pc_(pc), row_(row), destination_segment_(destination_segment) {}

    uint8_t next() {
        if (at_ == end_) fetch();
        ++row_.source.offset;
        return block_[at_++];
    }
    // The fetched bytes not yet taken (at least one), and their count.
    const uint8_t* ahead(uint32_t* count) {
        if (at_ == end_) fetch();
        *count = end_ - at_;
        return &block_[at_];
    }
    // Whether the next byte needs a fetch from memory.
    bool exhausted() const { return at_ == end_; }
    void take(uint32_t count) {
        at_ += count;
        row_.source.offset = static_cast<uint16_t>(row_.source.offset + count);
    }

  private:
    static constexpr uint32_t BLOCK_BYTES = 512;
    void fetch();

    platform::Pc& pc_;
    RowState& row_;
    uint16_t destination_segment_;
    uint32_t at_ = 0, end_ = 0;
    std::array<uint8_t, BLOCK_BYTES> block_;
};

// Where a row writer puts its bytes: `count` bytes from row index `i` on, all stored (clipped
// to copy_count before), a run of one value or a stretch of literals.
class RowStore {
  public:
    virtual void fill(int16_t i, uint32_t count, uint8_t value) = 0;
    virtual void copy(int16_t i, const uint8_t* bytes, uint32_t count) = 0;

  protected:
    ~RowStore() = default;
};

// Writes one row at `destination` (offsets 0 to copy_count - 1); the source ends just past it.
void write_row(platform::Pc& pc, PictureState& state, platform::FarPtr destination);

// Decodes one run-length row; every byte read raises line_advance.
void decode_rle_row(platform::Pc& pc, PictureState& state, platform::FarPtr destination);
// The same into any store; returns the count of bytes decoded. `destination_segment` is where
// the store writes.
int16_t decode_rle_row_into(platform::Pc& pc, PictureState& state, uint16_t destination_segment,
                            RowStore& store);
// Copies a raw row's copy_count bytes into any store; the source ends just past them.
void copy_raw_row_into(platform::Pc& pc, PictureState& state, uint16_t destination_segment,
                       RowStore& store);

// After a line: the source pointer moves line_advance bytes on, normalised.
void advance_source(RowState& row);

}  // namespace picture
