#include "picture/rle_rows.h"

#include <algorithm>
#include <cstring>

namespace picture {

namespace {

constexpr uint16_t PARAGRAPH_OFFSET_MASK = 0x0F;
constexpr int PARAGRAPH_SHIFT = 4;
constexpr int ROW_INDEX_LAST = INT16_MAX;  // the row index is a signed word: past it, it wraps

// Whether bytes [linear, linear + count) meet the segment that the row writes into.
bool meets_segment(uint32_t linear, uint32_t count, uint16_t segment) {
    const uint32_t start = platform::linear_address(segment, 0);
    return ((linear - start) & platform::ADDRESS_MASK) < platform::SEGMENT_BYTES ||
           ((start - linear) & platform::ADDRESS_MASK) < count;
}

// The bytes of `count` from row index `i` that fall before copy_count.
uint32_t stored_count(int16_t i, uint32_t count, int16_t copy_count) {
    const int room = copy_count - i;
    if (room <= 0) return 0;
    return static_cast<uint32_t>(room) < count ? static_cast<uint32_t>(room) : count;
}

// Decoded single bytes (literals, and runs of one: the format's escape for a literal of C0h or
// above) gathered into one stretch of the row before they are stored.
class Stretch {
  public:
    explicit Stretch(RowStore& store) : store_(store) {}
    void add(int16_t i, const uint8_t* bytes, uint32_t count) {
        if (count_ && (start_ + static_cast<int>(count_) != i || count_ + count > BYTES)) flush();
        if (count > BYTES) {
            store_.copy(i, bytes, count);
            return;
        }
        if (!count_) start_ = i;
        std::memcpy(&bytes_[count_], bytes, count);
        count_ += count;
    }
    void flush() {
        if (!count_) return;
        store_.copy(start_, bytes_.data(), count_);
        count_ = 0;
    }

  private:
    static constexpr uint32_t BYTES = 1024;
    RowStore& store_;
    int16_t start_ = 0;
    uint32_t count_ = 0;
    std::array<uint8_t, BYTES> bytes_;
};

// A run of `n` at row index `i`, which moves on (wrapping as the word does).
void store_run(RowStore& store, Stretch& stretch, int16_t copy_count, int16_t& i, int n,
               uint8_t value) {
    if (i + n - 1 <= ROW_INDEX_LAST) {
        const uint32_t stored = stored_count(i, static_cast<uint32_t>(n), copy_count);
        if (n == 1 && stored) {
            stretch.add(i, &value, 1);
        } else if (stored) {
            stretch.flush();
            store.fill(i, stored, value);
        }
        i = static_cast<int16_t>(i + n);
        return;
    }
    stretch.flush();
    for (int k = 0; k < n; ++k) {
        if (i < copy_count) store.fill(i, 1, value);
        i = static_cast<int16_t>(i + 1);
    }
}

// Rows at a fixed destination: row index i at its offset + i, inside its segment.
class UnbankedStore final : public RowStore {
  public:
    UnbankedStore(platform::Pc& pc, platform::FarPtr destination)
        : pc_(pc), destination_(destination) {}
    void fill(int16_t i, uint32_t count, uint8_t value) override { pc_.fill(at(i), count, value); }
    void copy(int16_t i, const uint8_t* bytes, uint32_t count) override {
        pc_.copy_in(at(i), bytes, count);
    }

  private:
    platform::FarPtr at(int16_t i) const {
        return {static_cast<uint16_t>(destination_.offset + i), destination_.segment};
    }
    platform::Pc& pc_;
    platform::FarPtr destination_;
};

}  // namespace

uint8_t read_source_byte(platform::Pc& pc, PictureState& state) {
    platform::FarPtr& source = state.row.source;
    const uint8_t b = source.linear() < state.row.data_end ? pc.read8(source) : 0;
    ++source.offset;
    return b;
}

void SourceBytes::fetch() {
    const platform::FarPtr from = row_.source;
    const uint32_t linear = from.linear();
    uint32_t n = BLOCK_BYTES;
    n = std::min(n, platform::SEGMENT_BYTES - from.offset);
    n = std::min(n, platform::ADDRESS_SPACE_BYTES - linear);
    if (linear >= row_.data_end) {
        std::memset(block_.data(), 0, n);
    } else {
        n = std::min(n, row_.data_end - linear);
        uint32_t plain = n;
        const bool device = pc_.bus().memory_run(linear, &plain) != nullptr;
        n = device || meets_segment(linear, plain, destination_segment_) ? 1 : plain;
        pc_.copy_out(block_.data(), from, n);
    }
    at_ = 0;
    end_ = n;
}

int16_t decode_rle_row_into(platform::Pc& pc, PictureState& state, uint16_t destination_segment,
                            RowStore& store) {
    RowState& row = state.row;
    SourceBytes source(pc, row, destination_segment);
    Stretch stretch(store);
    // What was decoded is stored before the next fetch: a source that the row's stores may
    // reach is fetched a byte at a time, and reads what byte-by-byte decoding would.
    const auto ahead = [&](uint32_t* available) {
        if (source.exhausted()) stretch.flush();
        return source.ahead(available);
    };
    int16_t i = 0;
    do {
        uint32_t available = 0;
        const uint8_t* bytes = ahead(&available);
        if ((bytes[0] & RUN_MARKER) == RUN_MARKER) {
            const int n = bytes[0] & RUN_COUNT_MASK;
            source.take(1);
            const uint8_t v = *ahead(&available);
            source.take(1);
            row.line_advance = static_cast<uint16_t>(row.line_advance + 2);
            store_run(store, stretch, row.copy_count, i, n, v);
            continue;
        }
        // Literals up to the next run or the row's end.
        uint32_t m = 1;
        while (m < available && i + static_cast<int>(m) < row.row_length &&
               (bytes[m] & RUN_MARKER) != RUN_MARKER)
            ++m;
        const uint32_t stored = stored_count(i, m, row.copy_count);
        if (stored) stretch.add(i, bytes, stored);
        source.take(m);
        row.line_advance = static_cast<uint16_t>(row.line_advance + m);
        i = static_cast<int16_t>(i + static_cast<int>(m));
    } while (i < row.row_length);
    stretch.flush();
    return i;
}

void copy_raw_row_into(platform::Pc& pc, PictureState& state, uint16_t destination_segment,
                       RowStore& store) {
    RowState& row = state.row;
    const platform::FarPtr first = row.source;
    {
        SourceBytes source(pc, row, destination_segment);
        for (int16_t i = 0; i < row.copy_count;) {
            uint32_t available = 0;
            const uint8_t* bytes = source.ahead(&available);
            const uint32_t m = std::min(available, static_cast<uint32_t>(row.copy_count - i));
            store.copy(i, bytes, m);
            source.take(m);
            i = static_cast<int16_t>(i + static_cast<int>(m));
        }
    }
    row.source = first;
    row.source.offset = static_cast<uint16_t>(first.offset + row.row_length);
}

void decode_rle_row(platform::Pc& pc, PictureState& state, platform::FarPtr destination) {
    UnbankedStore store(pc, destination);
    decode_rle_row_into(pc, state, destination.segment, store);
}

void write_row(platform::Pc& pc, PictureState& state, platform::FarPtr destination) {
    UnbankedStore store(pc, destination);
    if (state.header.compression == COMPRESSION_RLE) {
        decode_rle_row_into(pc, state, destination.segment, store);
        return;
    }
    copy_raw_row_into(pc, state, destination.segment, store);
}

void advance_source(RowState& row) {
    platform::FarPtr& p = row.source_pointer;
    p.segment = static_cast<uint16_t>(p.segment + (p.offset >> PARAGRAPH_SHIFT));
    p.offset = static_cast<uint16_t>((p.offset & PARAGRAPH_OFFSET_MASK) + row.line_advance);
}

}  // namespace picture
