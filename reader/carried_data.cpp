/*
 * Finds the reader's pages, button tables and records in the PC's memory. build_page_index walks
 * the page text and then the table area, and stores two far pointers for each page, which
 * read_page_index_entry later fetches by page number. The walk also leaves the address of the
 * first record in the state, where find_record starts. The segments and counts in the state must
 * therefore be set before the index is built, and the index built before either lookup.
 */
#include "reader/carried_data.h"

#include <algorithm>
#include <cstring>

#include "platform/machine/byte_order.h"
#include "reader/text_line.h"

namespace reader {

namespace {

constexpr uint16_t FAR_POINTER_SEGMENT = 2;  // the paragraph word follows the offset word
constexpr uint16_t TEXT_POINTER_OFFSET = 0;

// Writes the reader's own table for pages without one into its image.
FarPtr install_empty_button_table(ReaderState& state) {
    for (uint16_t i = 0; i < BUTTON_TABLE_HEADER_BYTES; ++i) {
        state.pc.write8(state.image_segment,
                        static_cast<uint16_t>(IMAGE_OFFSET_EMPTY_BUTTON_TABLE + i),
                        EMPTY_BUTTON_TABLE[i]);
    }
    return normalise_dest(FarPtr{IMAGE_OFFSET_EMPTY_BUTTON_TABLE, state.image_segment});
}

// The start of the page after the one at `page`: just past its 25th LF, or FFF0h bytes on when
// the 25 LFs do not lie within that budget. The search never reads past the page text.
FarPtr next_page_start(const Pc& pc, FarPtr page, uint32_t text_end) {
    const uint32_t start = page.linear();
    // The search ends at the budget or at the end of the text, whichever comes first. A page that
    // starts at or past the end skips the loop and takes the fallback below.
    const uint32_t stop = std::min(start + PAGE_BYTES_LIMIT, text_end);
    uint16_t line_ends = 0;
    CarriedBytes text(pc);
    for (uint32_t p = start; p < stop;) {
        const uint8_t* bytes = nullptr;
        // A run of bytes may reach beyond the stop; cutting it there keeps a later LF from being
        // counted.
        const uint32_t n = std::min(text.bytes_from(p, &bytes), stop - p);
        for (const uint8_t* lf = bytes;
             (lf = static_cast<const uint8_t*>(std::memchr(lf, LF, size_t(bytes + n - lf)))) !=
             nullptr;
             ++lf) {
            // The count carries over from one run to the next, so a page may span several runs.
            if (++line_ends == LINES_PER_PAGE) {
                const uint32_t past = p + static_cast<uint32_t>(lf - bytes) + 1;
                // The new offset must fit 16 bits or it would wrap within the segment; a distance
                // of up to FFF0h leaves room for a starting offset of up to 0Fh. With the 25th LF
                // 1999 bytes after the start, the offset grows by 2000.
                return normalise_source(
                    FarPtr{static_cast<uint16_t>(page.offset + (past - start)), page.segment});
            }
        }
        p += n;
    }
    return normalise_source(
        FarPtr{static_cast<uint16_t>(page.offset + PAGE_BYTES_LIMIT), page.segment});
}

}  // namespace

uint8_t CarriedBytes::fetch(uint32_t linear) {
    uint32_t n = BLOCK_BYTES;
    const bool device = pc_.bus().memory_run(linear, &n) != nullptr;
    // Device bytes are never kept: the zero count leaves the block empty, so the next read asks
    // the device again.
    if (device) {
        count_ = 0;
        return pc_.read_linear8(linear);
    }
    pc_.copy_out_linear(block_.data(), linear, n);
    // Base and count must describe exactly the bytes just copied, since later reads are served
    // from the block by them.
    base_ = linear;
    count_ = n;
    return block_[0];
}

// Low byte first: 34h, 12h gives 1234h. Linear addresses let the word cross the end of a segment
// without wrapping to its start.
uint16_t read_linear16(const Pc& pc, uint32_t linear) {
    const uint8_t word[2] = {pc.read_linear8(linear), pc.read_linear8(linear + 1)};
    return platform::get_le16(word);
}

// Needs only the image segment, so it can run before the reader's state is filled in.
HypertextHeader read_hypertext_header(const Pc& pc, uint16_t image_segment) {
    HypertextHeader h;
    h.page_count = pc.read16(image_segment, IMAGE_OFFSET_PAGE_COUNT);
    h.table_count = pc.read16(image_segment, IMAGE_OFFSET_TABLE_COUNT);
    h.page_text_segment = pc.read16(image_segment, IMAGE_OFFSET_PAGE_TEXT_SEGMENT);
    h.page_index_segment = pc.read16(image_segment, IMAGE_OFFSET_PAGE_INDEX_SEGMENT);
    h.table_area_segment = pc.read16(image_segment, IMAGE_OFFSET_TABLE_AREA_SEGMENT);
    h.history_segment = pc.read16(image_segment, IMAGE_OFFSET_HISTORY_SEGMENT);
    return h;
}

// Stores the offset word, then the segment word, and moves the slot on by a whole index entry, not
// by one pointer. That lets one pass fill the text pointers and another the table pointers of the
// same entries. The caller gets the normalised position back to continue from.
FarPtr store_index_pointer(ReaderState& state, FarPtr position, FarPtr& slot) {
    const FarPtr p = normalise_dest(position);
    state.pc.write16(slot.segment, slot.offset, p.offset);
    state.pc.write16(slot.segment, static_cast<uint16_t>(slot.offset + FAR_POINTER_SEGMENT),
                     p.segment);
    slot.offset = static_cast<uint16_t>(slot.offset + PAGE_INDEX_ENTRY_BYTES);
    return p;
}

void build_page_index(ReaderState& state) {
    // Must come first, as the last loop points pages at this table.
    const FarPtr empty_table = install_empty_button_table(state);
    const uint32_t text_end = page_text_end(state);

    FarPtr slot{TEXT_POINTER_OFFSET, state.page_index_segment};
    FarPtr position{0, state.page_text_segment};
    for (uint16_t page = 1; page <= state.page_count; ++page) {
        // The search starts from the normalised position, which keeps the offset small before
        // next_page_start adds to it.
        position = store_index_pointer(state, position, slot);
        position = next_page_start(state.pc, position, text_end);
    }

    // Back to the first entry, this time at its second pointer.
    slot = FarPtr{TABLE_POINTER_OFFSET, state.page_index_segment};
    position = FarPtr{TABLE_AREA_HEADER_BYTES, state.table_area_segment};
    for (uint16_t table = 1; table <= state.table_count; ++table) {
        position = store_index_pointer(state, position, slot);
        const uint16_t n = state.pc.read16(position);
        // The header takes the room of one record, so a table with 3 buttons is 4 records long.
        // The sum is wider than 16 bits: a count of FFFFh gives 65536 and not 0.
        position = advance_far_pointer(position, uint32_t{BUTTON_RECORD_BYTES} * (n + 1u));
    }
    // The records follow directly after the last button table.
    state.first_record = normalise_source(position);

    // The slot goes on from where the table loop left it, at the first page without a table;
    // resetting it would overwrite real table pointers.
    for (uint32_t page = uint32_t{state.table_count} + 1; page <= state.page_count; ++page) {
        store_index_pointer(state, empty_table, slot);
    }
}

PageIndexEntry read_page_index_entry(const ReaderState& state, uint16_t page) {
    // Pages count from 1: page 1 is at offset 0, page 3 two entries further. Page 0 has no entry.
    const uint16_t entry = static_cast<uint16_t>((page - 1u) * PAGE_INDEX_ENTRY_BYTES);
    const uint16_t seg = state.page_index_segment;
    PageIndexEntry e;
    e.text_pointer.offset = state.pc.read16(seg, entry);
    e.text_pointer.segment =
        state.pc.read16(seg, static_cast<uint16_t>(entry + FAR_POINTER_SEGMENT));
    e.table_pointer.offset =
        state.pc.read16(seg, static_cast<uint16_t>(entry + TABLE_POINTER_OFFSET));
    e.table_pointer.segment = state.pc.read16(
        seg, static_cast<uint16_t>(entry + TABLE_POINTER_OFFSET + FAR_POINTER_SEGMENT));
    return e;
}

TableAreaHeader read_table_area_header(const ReaderState& state) {
    const uint16_t seg = state.table_area_segment;
    TableAreaHeader h;
    h.table_count = state.pc.read16(seg, 0);
    h.start_page = state.pc.read16(seg, TABLE_AREA_START_PAGE);
    h.summary_page = state.pc.read16(seg, TABLE_AREA_SUMMARY_PAGE);
    h.record_count = state.pc.read16(seg, TABLE_AREA_RECORD_COUNT);
    return h;
}

ButtonTableHeader read_button_table_header(const Pc& pc, FarPtr table) {
    const uint32_t at = table.linear();
    ButtonTableHeader h;
    h.button_count = read_linear16(pc, at);
    h.body_attribute = pc.read_linear8(at + BUTTON_TABLE_BODY);
    h.title_attribute = pc.read_linear8(at + BUTTON_TABLE_TITLE);
    h.scroll_flags = pc.read_linear8(at + BUTTON_TABLE_SCROLL);
    h.help_attribute = pc.read_linear8(at + BUTTON_TABLE_HELP);
    return h;
}

// Buttons count from 1, because the header fills the place of record 0: button 2 starts two record
// lengths after the table. The number is not compared with the button count, so the caller must
// keep it in range.
ButtonRecord read_button_record(const Pc& pc, FarPtr table, uint16_t k) {
    const uint32_t at = table.linear() + uint32_t{BUTTON_RECORD_BYTES} * k;
    ButtonRecord b;
    b.cell_offset = read_linear16(pc, at);
    b.height = pc.read_linear8(at + BUTTON_HEIGHT);
    b.width = pc.read_linear8(at + BUTTON_WIDTH);
    b.action = read_linear16(pc, at + BUTTON_ACTION);
    b.target = read_linear16(pc, at + BUTTON_TARGET);
    return b;
}

std::optional<FarPtr> find_record(const ReaderState& state, uint16_t k) {
    if (k == 0 || k > state.record_count) return std::nullopt;
    const uint32_t end = carried_data_end(state);
    // Records vary in length, so each lookup walks from the first one.
    FarPtr record = state.first_record;
    for (uint16_t i = 1;; ++i) {
        const uint32_t at = record.linear();
        // The fixed part must fit before the tail length is read from the record.
        if (at + RECORD_FIXED_BYTES > end) return std::nullopt;
        const uint8_t m = state.pc.read_linear8(at + RECORD_TAIL_LENGTH_OFFSET);
        if (at + RECORD_FIXED_BYTES + m > end) return std::nullopt;
        // Returned only after both checks, so the record found lies wholly within the data; one
        // that ends exactly at the end still counts. An earlier record that does not fit ends the
        // search too.
        if (i == k) return record;
        record = normalise_source(
            FarPtr{static_cast<uint16_t>(record.offset + RECORD_FIXED_BYTES + m), record.segment});
    }
}

}  // namespace reader
