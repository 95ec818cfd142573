// The start-up check of the carried data: a file that breaks the rules on which the page index,
// the table walk and the history rest is refused before anything is drawn.
#include "reader/carried_data.h"

namespace reader {

namespace {

// The T button tables, one after the other from 16 bytes into the table area, each 8 x (n + 1)
// bytes, must end at or before the image end.
bool button_tables_fit(const Pc& pc, const HypertextHeader& h, uint32_t image_end) {
    uint32_t at = uint32_t{h.table_area_segment} * PARAGRAPH_BYTES + TABLE_AREA_HEADER_BYTES;
    for (uint16_t table = 1; table <= h.table_count; ++table) {
        if (at + BUTTON_TABLE_HEADER_BYTES > image_end) return false;
        const uint32_t n = read_linear16(pc, at);
        at += BUTTON_RECORD_BYTES * (n + 1);
        if (at > image_end) return false;
    }
    return true;
}

}  // namespace

bool check_carried_data(const Pc& pc) {
    const platform::ProgramStart& start = pc.program();
    if (start.image_bytes % PARAGRAPH_BYTES != 0) return false;
    const uint32_t image_first = start.image_segment;
    const uint32_t image_last = image_first + start.image_bytes / PARAGRAPH_BYTES;  // just past
    if (image_first + READER_BYTES_PARAGRAPHS >= image_last) return false;

    const HypertextHeader h = read_hypertext_header(pc, start.image_segment);
    if (h.page_count == 0 || h.page_count > MAX_PAGE_COUNT) return false;
    if (h.table_count > h.page_count) return false;
    // The reader's own bytes, then non-empty page text, then the 16-byte table area header,
    // all inside the image; the page index just past it and the history just past the index.
    if (h.page_text_segment < image_first + READER_BYTES_PARAGRAPHS) return false;
    if (h.table_area_segment <= h.page_text_segment) return false;
    if (uint32_t{h.table_area_segment} + TABLE_AREA_HEADER_BYTES / PARAGRAPH_BYTES > image_last) {
        return false;
    }
    if (h.page_index_segment != image_last) return false;
    const uint32_t index_paragraphs =
        uint32_t{PAGE_INDEX_ENTRY_BYTES} * h.page_count / PARAGRAPH_BYTES + 1;
    if (h.history_segment != image_last + index_paragraphs) return false;

    return button_tables_fit(pc, h, image_last * PARAGRAPH_BYTES);
}

}  // namespace reader
