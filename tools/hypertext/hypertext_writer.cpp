/*
 * Turns a HypertextSource into the bytes of a DOS .EXE and can save them. write_hypertext checks
 * the source, lets build_image lay out banner, page text, filler, tables and records in one
 * growing vector, and then puts the MZ header in front. Positions are noted in a HypertextLayout
 * as each part is appended; the header words and the MZ header are filled from it afterwards, so
 * the order of the steps matters. The page index and the history get segments just past the image
 * and take no bytes in the file.
 */
#include "tools/hypertext/hypertext_writer.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "platform/dos/exe_header.h"
#include "platform/machine/byte_order.h"

namespace tools {

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint8_t CR = 0x0D;
constexpr uint8_t LF = 0x0A;
constexpr uint32_t PARAGRAPH_BYTES = reader::PARAGRAPH_BYTES;
constexpr uint32_t MAX_PARAGRAPH = 0xFFFF;
constexpr std::size_t MAX_TAIL_BYTES = 255;  // one length byte

// These are relative to the load segment. The stack starts at image offset 100h and grows down
// towards the banner, which fills the lowest 84 bytes.
constexpr uint16_t READER_CS = 0x0010;
constexpr uint16_t READER_IP = 0x050D;
constexpr uint16_t READER_SS = 0x0000;
constexpr uint16_t READER_SP = 0x0100;
// Asks DOS for as much memory as it can give; the minimum is what decides whether the program
// loads.
constexpr uint16_t MAX_ALLOC = 0xFFFF;
// Four relocation entries take 16 bytes. From 1Ch they end at 44 of 48 header bytes, from 40h
// exactly at 80, so a fifth entry would not fit the longer form.
constexpr uint16_t THREE_PARAGRAPH_TABLE = 0x1C;
constexpr uint16_t FIVE_PARAGRAPH_TABLE = 0x40;
constexpr uint16_t THREE_PARAGRAPHS = 3;
constexpr uint16_t FIVE_PARAGRAPHS = 5;

// The four relocated words: page text, page index, table area, history.
constexpr uint32_t RELOCATED_WORDS[] = {
    IMAGE_OFFSET_PAGE_TEXT_SEGMENT, IMAGE_OFFSET_PAGE_INDEX_SEGMENT,
    IMAGE_OFFSET_TABLE_AREA_SEGMENT, IMAGE_OFFSET_HISTORY_SEGMENT};
constexpr uint16_t READER_CODE_SEGMENT = 0x10;  // segment form: word = 0010h:(offset - 100h)

// The stack area at the image start carries the generator's banner: CR LF, 80 characters,
// CR LF, zeros.
constexpr std::size_t BANNER_LINE_LENGTH = 80;
// May have at most BANNER_LINE_LENGTH characters, since write_banner cuts a longer text and fills
// a shorter one with spaces.
constexpr std::string_view BANNER_TEXT =
    "Hypertext written by mkhyper, the course writer of the Atelier courseware tools";

constexpr uint32_t PAGE_TEXT_OFFSET = uint32_t{PAGE_TEXT_SEGMENT} * PARAGRAPH_BYTES;

constexpr uint16_t SCREEN_ROW_BYTES = 160;
constexpr uint16_t CELL_BYTES = 2;
constexpr uint16_t ATTRIBUTE_BYTE = 1;

// Overwrites two bytes that must already exist, while append_word makes the vector longer.
void put_word(Bytes& bytes, std::size_t offset, uint16_t value) {
    platform::put_le16(&bytes[offset], value);
}

void append_word(Bytes& bytes, uint16_t value) {
    bytes.resize(bytes.size() + 2);
    // The address is taken after the resize, which may have moved the bytes.
    platform::put_le16(&bytes[bytes.size() - 2], value);
}

void append_text(Bytes& bytes, std::string_view text) {
    bytes.insert(bytes.end(), text.begin(), text.end());
}

void pad_to_paragraph(Bytes& bytes) {
    while (bytes.size() % PARAGRAPH_BYTES != 0)
        bytes.push_back(0);
}

// The lines of a non-raw page, without their line ends.
std::vector<std::string_view> split_page_lines(std::string_view text) {
    // The entries are views into text, which must outlive them. A final line end opens no further
    // line: "a\n" gives one line, "a\n\nb" three, and an empty text none.
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        // Takes off one CR, so sources with CR LF and with LF give the same lines; a CR elsewhere
        // in the line stays.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

void append_line_end(Bytes& image, LineEnd line_end) {
    if (line_end == LineEnd::CR_LF) image.push_back(CR);
    image.push_back(LF);
}

void write_banner(Bytes& image) {
    std::string line(BANNER_TEXT);
    line.resize(BANNER_LINE_LENGTH, ' ');
    Bytes banner{CR, LF};
    append_text(banner, line);
    banner.push_back(CR);
    banner.push_back(LF);
    // Copies over the zeros already at the start of the image, so nothing after the banner moves.
    std::copy(banner.begin(), banner.end(), image.begin());
}

void write_page_text(Bytes& image, const PageSource& page, LineEnd line_end) {
    if (page.raw) {
        append_text(image, page.text);
        return;
    }
    std::vector<std::string_view> lines = split_page_lines(page.text);
    // Adds empty lines up to 25. It would also cut a longer page without notice, which is why
    // check_hypertext_source refuses such pages beforehand.
    lines.resize(LINES_PER_PAGE);
    for (std::string_view line : lines) {
        append_text(image, line);
        append_line_end(image, line_end);
    }
}

// The line ends keep the last page's final line away from the table area, and the padding lets
// that area begin at a segment. With 16 line ends, a page end at 5584 puts the tables at 5600.
void write_page_filler(Bytes& image, std::size_t line_ends) {
    image.insert(image.end(), line_ends, LF);
    pad_to_paragraph(image);
}

void write_button_table(Bytes& image, const ButtonTableSource& table) {
    append_word(image, static_cast<uint16_t>(table.buttons.size()));
    image.push_back(table.body_attribute);
    image.push_back(table.title_attribute);
    image.push_back(table.scroll_flags);
    image.push_back(table.help_attribute);
    append_word(image, 0);
    for (const ButtonSource& button : table.buttons) {
        // Offset of the attribute byte in text-mode screen memory: row 5, column 3 gives 800 + 6 +
        // 1 = 807.
        append_word(image, static_cast<uint16_t>(button.row * SCREEN_ROW_BYTES +
                                                 button.column * CELL_BYTES + ATTRIBUTE_BYTE));
        image.push_back(button.height);
        image.push_back(button.width);
        append_word(image, button.action);
        append_word(image, button.target);
    }
}

// The length goes into one byte and does not count the closing CR. check_records keeps it at 255
// or below; 256 would be stored as 0.
void write_command_tail(Bytes& image, std::string_view tail) {
    image.push_back(static_cast<uint8_t>(tail.size()));
    append_text(image, tail);
    image.push_back(CR);
}

void write_record(Bytes& image, const ProgramRecordSource& record) {
    std::string name = record.name;
    // Fills a short name with zeros to 12 bytes. A name of exactly 12 has no terminator, and an
    // empty one becomes 12 zeros.
    name.resize(PROGRAM_NAME_BYTES, '\0');
    append_text(image, name);
    image.push_back(record.screen_before_run);
    write_command_tail(image, record.tail);
}

// Writes 13 bytes before the empty tail, as many as a program record has, so the tail length is at
// offset 13 in both kinds and this record takes 15 bytes.
void write_record(Bytes& image, const WindowRecordSource& record) {
    append_word(image, reader::WINDOW_RECORD_KIND);
    append_word(image, record.page);
    image.push_back(record.skip_columns);
    image.push_back(record.skip_lines);
    image.push_back(record.rows);
    image.push_back(record.columns);
    image.push_back(record.attribute);
    append_word(image,
                static_cast<uint16_t>(record.row * SCREEN_ROW_BYTES + record.column * CELL_BYTES));
    append_word(image, 0);
    write_command_tail(image, "");
}

// table_count: the last page that has a table of its own.
uint16_t count_tables(const HypertextSource& source) {
    // Later pages overwrite the count, so tables on pages 1 and 3 give 3, not 2; page 2 then
    // receives the empty table.
    uint16_t count = 0;
    for (std::size_t k = 0; k < source.pages.size(); ++k) {
        if (source.pages[k].table) count = static_cast<uint16_t>(k + 1);
    }
    return count;
}

// Needs layout.table_count already set and an image that ends on a paragraph, because the area is
// later addressed by segment. Tables and records follow each other without stored offsets, so a
// reader finds one by adding up the sizes before it.
void write_table_area(Bytes& image, const HypertextSource& source, HypertextLayout& layout) {
    layout.table_area_offset = static_cast<uint32_t>(image.size());
    append_word(image, layout.table_count);
    append_word(image, source.start_page);
    append_word(image, source.summary_page);
    append_word(image, static_cast<uint16_t>(source.records.size()));
    image.resize(layout.table_area_offset + reader::TABLE_AREA_HEADER_BYTES, 0);

    for (std::size_t k = 0; k < layout.table_count; ++k) {
        layout.table_offsets.push_back(static_cast<uint32_t>(image.size()));
        const std::optional<ButtonTableSource>& table = source.pages[k].table;
        if (table) {
            write_button_table(image, *table);
        } else {
            // The reader's own table for pages without one, below the last page with a table.
            image.insert(image.end(), std::begin(EMPTY_BUTTON_TABLE), std::end(EMPTY_BUTTON_TABLE));
        }
    }
    layout.first_record_offset = static_cast<uint32_t>(image.size());
    for (const RecordSource& record : source.records) {
        layout.record_offsets.push_back(static_cast<uint32_t>(image.size()));
        // The record's type selects the write_record overload; a new kind of record needs an
        // overload of its own.
        std::visit([&image](const auto& r) { write_record(image, r); }, record);
    }
    layout.records_end = static_cast<uint32_t>(image.size());
    pad_to_paragraph(image);
}

// Writes into the zeros before the page text, so it can run last, when all segments are known. The
// segments are relative to the image start until DOS relocates them.
void write_header_words(Bytes& image, const HypertextLayout& layout) {
    put_word(image, IMAGE_OFFSET_PAGE_COUNT, layout.page_count);
    put_word(image, IMAGE_OFFSET_TABLE_COUNT, layout.table_count);
    put_word(image, IMAGE_OFFSET_HISTORY_CAPACITY, 0);
    put_word(image, IMAGE_OFFSET_PAGE_TEXT_SEGMENT, layout.page_text_segment);
    put_word(image, IMAGE_OFFSET_PAGE_INDEX_SEGMENT, layout.page_index_segment);
    put_word(image, IMAGE_OFFSET_TABLE_AREA_SEGMENT, layout.table_area_segment);
    put_word(image, IMAGE_OFFSET_HISTORY_SEGMENT, layout.history_segment);
}

Bytes build_mz_header(const WriterOptions& options, const HypertextLayout& layout) {
    const bool five = options.header == HeaderForm::FIVE_PARAGRAPHS;
    platform::ExeHeader h;
    h.header_paragraphs = five ? FIVE_PARAGRAPHS : THREE_PARAGRAPHS;
    h.relocation_count = static_cast<uint16_t>(std::size(RELOCATED_WORDS));
    h.relocation_table_offset = five ? FIVE_PARAGRAPH_TABLE : THREE_PARAGRAPH_TABLE;
    h.min_extra_paragraphs = layout.min_alloc_paragraphs;
    h.max_extra_paragraphs = MAX_ALLOC;
    h.initial_ss = READER_SS;
    h.initial_sp = READER_SP;
    h.initial_ip = READER_IP;
    h.initial_cs = READER_CS;
    Bytes header(platform::exe_header_bytes(h), 0);
    // Needs the size of header and image together, and must come before write_exe_header, which
    // stores the result.
    platform::set_exe_file_bytes(h, static_cast<uint32_t>(header.size()) + layout.image_bytes);
    platform::write_exe_header(h, header);

    std::size_t index = 0;
    for (uint32_t word : RELOCATED_WORDS) {
        const bool segment_form = options.relocations == RelocationForm::SEGMENT_10H;
        const uint16_t segment = segment_form ? READER_CODE_SEGMENT : 0;
        // Segment and offset must together give the image offset of the word: 116h becomes
        // 0010:0016 or 0000:0116.
        const auto offset = static_cast<uint16_t>(word - segment * PARAGRAPH_BYTES);
        platform::write_exe_relocation(h, header, index++, {offset, segment});
    }
    return header;
}

// The image with the header words filled; empty when it leaves the 16-bit paragraph range.
Bytes build_image(const HypertextSource& source, const WriterOptions& options,
                  HypertextLayout& layout) {
    Bytes image(PAGE_TEXT_OFFSET, 0);
    write_banner(image);

    layout.page_count = static_cast<uint16_t>(source.pages.size());
    layout.table_count = count_tables(source);
    layout.page_text_segment = PAGE_TEXT_SEGMENT;
    layout.page_text_offset = PAGE_TEXT_OFFSET;
    for (const PageSource& page : source.pages) {
        layout.page_offsets.push_back(static_cast<uint32_t>(image.size()));
        write_page_text(image, page, options.line_end);
    }
    layout.page_text_end = static_cast<uint32_t>(image.size());
    write_page_filler(image, options.filler_line_ends);
    write_table_area(image, source, layout);
    layout.image_bytes = static_cast<uint32_t>(image.size());

    // Exact, since write_table_area padded the image. For 5728 bytes and 3 pages the index is at
    // 358, the history at 358 + 24 / 16 + 1 = 360, and the minimum allocation is 3 paragraphs.
    const uint32_t index_segment = layout.image_bytes / PARAGRAPH_BYTES;
    const uint32_t history_segment =
        index_segment +
        (reader::PAGE_INDEX_ENTRY_BYTES * uint32_t{layout.page_count}) / PARAGRAPH_BYTES + 1;
    // The sums are made in 32 bits so that an overflow shows here. The history has the highest
    // segment, so once it fits, the narrowing casts below lose nothing.
    if (history_segment > MAX_PARAGRAPH) return {};
    layout.table_area_segment = static_cast<uint16_t>(layout.table_area_offset / PARAGRAPH_BYTES);
    layout.page_index_segment = static_cast<uint16_t>(index_segment);
    layout.history_segment = static_cast<uint16_t>(history_segment);
    layout.min_alloc_paragraphs = options.min_alloc_paragraphs.value_or(
        static_cast<uint16_t>(history_segment - index_segment + 1));
    write_header_words(image, layout);
    return image;
}

// Measures names and tails because their fields limit them. Window records have a fixed size and
// are passed over. Numbers in the messages start at 1.
std::string check_records(const HypertextSource& source) {
    for (std::size_t i = 0; i < source.records.size(); ++i) {
        const auto* program = std::get_if<ProgramRecordSource>(&source.records[i]);
        if (program == nullptr) continue;
        const std::string number = std::to_string(i + 1);
        if (program->name.size() > PROGRAM_NAME_BYTES)
            return "record " + number + ": program name longer than 12 characters";
        if (program->tail.size() > MAX_TAIL_BYTES)
            return "record " + number + ": command tail longer than 255 characters";
    }
    return {};
}

}  // namespace

// Returns the first fault found, or an empty string. Raw pages are not counted, as they are copied
// unchanged. The limit on pages lets build_image store their number in 16 bits.
std::string check_hypertext_source(const HypertextSource& source) {
    for (std::size_t k = 0; k < source.pages.size(); ++k) {
        const PageSource& page = source.pages[k];
        if (!page.raw && split_page_lines(page.text).size() > LINES_PER_PAGE)
            return "page " + std::to_string(k + 1) + ": more than 25 lines";
    }
    if (source.pages.size() > MAX_PARAGRAPH) return "too many pages";
    return check_records(source);
}

std::vector<uint8_t> write_hypertext(const HypertextSource& source, const WriterOptions& options,
                                     HypertextLayout* layout) {
    if (!check_hypertext_source(source).empty()) return {};
    // A fresh layout, because the offset lists are appended to. The caller's layout is replaced
    // only on success and keeps its old contents after a refusal.
    HypertextLayout placed;
    Bytes image = build_image(source, options, placed);
    if (image.empty()) return {};
    Bytes file = build_mz_header(options, placed);
    placed.header_bytes = static_cast<uint32_t>(file.size());
    file.insert(file.end(), image.begin(), image.end());
    if (layout != nullptr) *layout = std::move(placed);
    return file;
}

// Binary mode keeps the C library from changing LF bytes on systems that translate line ends.
bool save_file(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Closes the file even after a short write, and counts a failed close as failure, since
    // buffered bytes may reach the disk only then.
    return std::fclose(file) == 0 && written;
}

}  // namespace tools
