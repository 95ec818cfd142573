// Putting one row (or one plane row) of the picture into unbanked video memory, raw or
// run-length coded, and moving the source on to the next line.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "picture/picture_state.h"
#include "platform/machine/pc.h"

namespace picture {

// The next picture byte at state.row.source, which moves on; past the end of the picture data
// a damaged or short file reads as zeros.
uint8_t read_source_byte(platform::Pc& pc, PictureState& state);

// The picture's bytes as the rows read them (past the end of the data, zeros), found in memory
// a stretch at a time and kept from row to row while a picture is drawn. A stretch is plain
// memory outside the segment that the rows write into, which nothing writes meanwhile: the rows
// store into their segment only, and between them the program only writes ports. It is read
// where it lies. Other bytes are read one at a time, when they are needed, as byte reads would.
class SourceCache {
  public:
    explicit SourceCache(platform::Pc& pc) : pc_(pc) {}
    // The bytes from `from` on (at least one, none past the offset's wrap) for rows that write
    // into `destination_segment`; their count in `count`.
    const uint8_t* bytes_at(platform::FarPtr from, uint32_t data_end, uint16_t destination_segment,
                            uint32_t* count) {
        const uint32_t linear = from.linear();
        const uint32_t into = linear - base_;
        if (into < count_ && destination_segment == destination_segment_ && data_end == data_end_) {
            const uint32_t to_wrap = platform::SEGMENT_BYTES - from.offset;
            *count = count_ - into < to_wrap ? count_ - into : to_wrap;
            return bytes_ + into;
        }
        return fetch(from, data_end, destination_segment, count);
    }
    // What was read may have changed: the next bytes come from memory.
    void forget() { count_ = 0; }

  private:
    static constexpr uint32_t BLOCK_BYTES = 4096;
    const uint8_t* fetch(platform::FarPtr from, uint32_t data_end, uint16_t destination_segment,
                         uint32_t* count);

    platform::Pc& pc_;
    // The stretch: linear addresses base_ to base_ + count_, at bytes_.
    uint32_t base_ = 0, count_ = 0;
    const uint8_t* bytes_ = nullptr;
    uint32_t data_end_ = 0;
    uint16_t destination_segment_ = 0;
    std::array<uint8_t, BLOCK_BYTES> block_;  // zeros past the data, or one byte read
};

// A row writer's store (a template parameter) takes `count` bytes from row index `i` on, all
// to be stored (clipped to copy_count before): fill(i, count, value) for a run of one value,
// copy(i, bytes, count) for a stretch.

// Rows at a fixed destination: row index i at its offset + i, inside its segment.
class UnbankedStore {
  public:
    UnbankedStore(platform::Pc& pc, platform::FarPtr destination)
        : pc_(pc), destination_(destination) {}
    void fill(int16_t i, uint32_t count, uint8_t value) { pc_.fill(at(i), count, value); }
    void copy(int16_t i, const uint8_t* bytes, uint32_t count) { pc_.copy_in(at(i), bytes, count); }

  private:
    platform::FarPtr at(int16_t i) const {
        return {static_cast<uint16_t>(destination_.offset + i), destination_.segment};
    }
    platform::Pc& pc_;
    platform::FarPtr destination_;
};

// Writes one row at `destination` (offsets 0 to copy_count - 1); the source ends just past it.
void write_row(platform::Pc& pc, PictureState& state, platform::FarPtr destination);
[[gnu::always_inline]] inline void write_row(platform::Pc& pc, PictureState& state,
                                             platform::FarPtr destination, SourceCache& source);

// Decodes one run-length row; every byte read raises line_advance.
void decode_rle_row(platform::Pc& pc, PictureState& state, platform::FarPtr destination);

namespace row_detail {
constexpr int ROW_INDEX_LAST = INT16_MAX;  // the row index is a signed word: past it, it wraps
constexpr uint32_t STRETCH_BYTES = 1024;

// The bytes of `count` from row index `i` that fall before copy_count.
inline uint32_t stored_count(int16_t i, uint32_t count, int16_t copy_count) {
    const int room = copy_count - i;
    if (room <= 0) return 0;
    return static_cast<uint32_t>(room) < count ? static_cast<uint32_t>(room) : count;
}

// What a row has decoded and not stored yet, to be stored as one fill or one copy: runs of one
// value that follow each other, or single bytes (literals, and runs of one: the format's escape
// for a literal of C0h or above) that follow each other, into `stretch`. It is stored when
// something else comes, at the row's end and before every fetch, so that a source that the row
// may write reads what byte-by-byte decoding would.
template <typename Store>
class PendingBytes {
  public:
    PendingBytes(Store& store, uint8_t* stretch) : store_(store), stretch_(stretch) {}

    // A single byte at row index i.
    void single(int i, uint8_t v) {
        if (run_ || waiting_ == STRETCH_BYTES || at_ + static_cast<int>(waiting_) != i) {
            store();
            at_ = i;
            run_ = false;
        }
        stretch_[waiting_++] = v;
    }
    // After a single byte, the literals at `from` that follow it (up to the first run marker),
    // at most `most` of them and as many as the stretch holds; their count.
    uint32_t literals_after(const uint8_t* from, uint32_t most) {
        most = std::min(most, STRETCH_BYTES - waiting_);
        uint32_t k = 0;
        while (k < most && (from[k] & RUN_MARKER) != RUN_MARKER) {
            stretch_[waiting_ + k] = from[k];
            ++k;
        }
        waiting_ += k;
        return k;
    }
    // `count` bytes of value v from row index i on (at least one).
    void run(int i, uint32_t count, uint8_t v) {
        if (!run_ || value_ != v || at_ + static_cast<int>(waiting_) != i) {
            store();
            at_ = i;
            run_ = true;
            value_ = v;
        }
        waiting_ += count;
    }
    void store() {
        if (!waiting_) return;
        if (run_)
            store_.fill(static_cast<int16_t>(at_), waiting_, value_);
        else
            store_.copy(static_cast<int16_t>(at_), stretch_, waiting_);
        waiting_ = 0;
    }

  private:
    Store& store_;
    uint8_t* stretch_;
    uint32_t waiting_ = 0;
    int at_ = 0;  // a row index, from -32768 to 32767
    bool run_ = false;
    uint8_t value_ = 0;
};

// Where a row's decoding stands in its source: the block being read, from `at` to `end`, and
// where the next block starts.
struct SourceCursor {
    const uint8_t* at = nullptr;
    const uint8_t* end = nullptr;
    platform::FarPtr fetch_at;

    void fetch(SourceCache& source, uint32_t data_end, uint16_t destination_segment) {
        uint32_t n = 0;
        at = source.bytes_at(fetch_at, data_end, destination_segment, &n);
        fetch_at.offset = static_cast<uint16_t>(fetch_at.offset + n);
        end = at + n;
    }
};

// After a row: the source and the line advance move on by what it read (modulo 64 KiB, as both
// words keep it): up to where the blocks it fetched end, less what is left of the last.
inline void end_row(RowState& row, const SourceCursor& cursor) {
    const auto left = static_cast<uint16_t>(cursor.end - cursor.at);
    const auto read = static_cast<uint16_t>(cursor.fetch_at.offset - left - row.source.offset);
    row.source.offset = static_cast<uint16_t>(row.source.offset + read);
    row.line_advance = static_cast<uint16_t>(row.line_advance + read);
}

// Whether every byte that a row decodes is stored (copy_count >= row_length) and its index
// stays below 32768 up to its last run's end: most rows.
inline bool row_stores_all(int16_t row_length, int16_t copy_count) {
    return row_length > 0 && copy_count >= row_length &&
           row_length <= ROW_INDEX_LAST - RUN_COUNT_MASK;
}

// Decodes the row from index `i` on, whatever it is, nothing of it waiting to be stored;
// returns the index reached.
template <typename Store>
[[gnu::noinline]] int16_t decode_rest_of_row(PictureState& state, uint16_t destination_segment,
                                             Store& store, SourceCache& source,
                                             SourceCursor& cursor, int16_t i) {
    RowState& row = state.row;
    const int16_t row_length = row.row_length, copy_count = row.copy_count;
    // The row stores up to here; a stretch of literals is looked ahead in the block up to it.
    const int stored_row = std::min(row_length, copy_count);
    std::array<uint8_t, STRETCH_BYTES> stretch;
    PendingBytes<Store> pending(store, stretch.data());
    const auto next = [&]() -> uint8_t {
        if (cursor.at == cursor.end) {
            pending.store();
            cursor.fetch(source, row.data_end, destination_segment);
        }
        return *cursor.at++;
    };
    do {
        uint8_t v = next();
        int n = 1;
        if ((v & RUN_MARKER) == RUN_MARKER) {
            n = v & RUN_COUNT_MASK;
            v = next();
        }
        if (n == 1) {
            if (i >= copy_count) {
                i = static_cast<int16_t>(i + 1);
                continue;
            }
            pending.single(i, v);
            i = static_cast<int16_t>(i + 1);
            // The literals that follow in the block, as far as the row goes on and stores them.
            const uint32_t most = std::min(static_cast<uint32_t>(std::max(stored_row - i, 0)),
                                           static_cast<uint32_t>(cursor.end - cursor.at));
            const uint32_t k = pending.literals_after(cursor.at, most);
            cursor.at += k;
            i = static_cast<int16_t>(i + static_cast<int>(k));
        } else if (i + n - 1 <= ROW_INDEX_LAST) {
            const uint32_t stored = stored_count(i, static_cast<uint32_t>(n), copy_count);
            if (stored) pending.run(i, stored, v);
            i = static_cast<int16_t>(i + n);
        } else {
            // The index wraps inside the run: byte by byte.
            pending.store();
            for (int k = 0; k < n; ++k) {
                if (i < copy_count) store.fill(i, 1, v);
                i = static_cast<int16_t>(i + 1);
            }
        }
    } while (i < row_length);
    pending.store();
    return i;
}
}  // namespace row_detail

// Decodes one run-length row into a store; returns the count of bytes decoded. The store
// writes into `destination_segment`. A row that stores all it decodes is swept from its block
// here, as long as the block holds both bytes of a run; decode_rest_of_row does the rest, and
// every other row.
template <typename Store>
[[gnu::always_inline]] inline int16_t decode_rle_row_into(PictureState& state,
                                                          uint16_t destination_segment,
                                                          Store& store, SourceCache& source) {
    RowState& row = state.row;
    const int row_length = row.row_length;
    // The first block: read from locals, which the cursor for the rest of a row starts from.
    row_detail::SourceCursor first_block;
    first_block.fetch_at = row.source;
    first_block.fetch(source, row.data_end, destination_segment);
    const uint8_t* const first = first_block.at;
    const uint8_t* const end = first_block.end;
    const uint8_t* at = first;
    int i = 0;
    if (row_detail::row_stores_all(row.row_length, row.copy_count)) {
        std::array<uint8_t, row_detail::STRETCH_BYTES> stretch;
        row_detail::PendingBytes<Store> pending(store, stretch.data());
        while (i < row_length && end - at >= 2) {
            uint8_t v = *at++;
            int n = 1;
            if ((v & RUN_MARKER) == RUN_MARKER) {
                n = v & RUN_COUNT_MASK;
                v = *at++;
            }
            if (n == 1) {
                pending.single(i, v);
                ++i;
                const uint32_t most = std::min(static_cast<uint32_t>(row_length - i),
                                               static_cast<uint32_t>(end - at));
                const uint32_t k = pending.literals_after(at, most);
                at += k;
                i += static_cast<int>(k);
            } else if (n > 0) {
                // The runs of the same value that follow in the block go with it (a run of one
                // is a literal; a run of none adds nothing). Only a row's last run reaches past
                // its end: that much is stored.
                int run_end = i + n;
                while (run_end < row_length && end - at >= 2 && at[1] == v &&
                       (at[0] & RUN_MARKER) == RUN_MARKER && (at[0] & RUN_COUNT_MASK) != 1) {
                    run_end += at[0] & RUN_COUNT_MASK;
                    at += 2;
                }
                pending.run(i, static_cast<uint32_t>(std::min(run_end, row_length) - i), v);
                i = run_end;
            }
        }
        if (i >= row_length) {
            // The row read what it swept, from its first block. Its state first, so that little
            // is kept across the store's call.
            const auto read = static_cast<uint16_t>(at - first);
            row.source.offset = static_cast<uint16_t>(row.source.offset + read);
            row.line_advance = static_cast<uint16_t>(row.line_advance + read);
            pending.store();
            return static_cast<int16_t>(i);
        }
        pending.store();
    }
    // A row of no length still decodes one code, as the row's loop tests at its end.
    row_detail::SourceCursor cursor{at, end, first_block.fetch_at};
    i = row_detail::decode_rest_of_row(state, destination_segment, store, source, cursor,
                                       static_cast<int16_t>(i));
    row_detail::end_row(row, cursor);
    return static_cast<int16_t>(i);
}

// Copies a raw row's copy_count bytes into a store; the source ends just past the row.
template <typename Store>
void copy_raw_row_into(PictureState& state, uint16_t destination_segment, Store& store,
                       SourceCache& source) {
    RowState& row = state.row;
    const platform::FarPtr first = row.source;
    platform::FarPtr from = first;
    for (int16_t i = 0; i < row.copy_count;) {
        uint32_t n = 0;
        const uint8_t* bytes = source.bytes_at(from, row.data_end, destination_segment, &n);
        n = std::min(n, static_cast<uint32_t>(row.copy_count - i));
        store.copy(i, bytes, n);
        from.offset = static_cast<uint16_t>(from.offset + n);
        i = static_cast<int16_t>(i + static_cast<int>(n));
    }
    row.source = first;
    row.source.offset = static_cast<uint16_t>(first.offset + row.row_length);
}

// After a line: the source pointer moves line_advance bytes on, normalised.
void advance_source(RowState& row);

// The display flow's write of every row, inline: a 16-colour line writes four.
[[gnu::always_inline]] inline void write_row(platform::Pc& pc, PictureState& state,
                                             platform::FarPtr destination, SourceCache& source) {
    UnbankedStore store(pc, destination);
    if (state.header.compression == COMPRESSION_RLE) {
        decode_rle_row_into(state, destination.segment, store, source);
        return;
    }
    copy_raw_row_into(state, destination.segment, store, source);
}

}  // namespace picture
