// Writes a hypertext executable: the MZ header, the reader's image frame with the header words,
// and the carried pages, button tables and program and note records behind it. The reader's own
// code is not carried; its bytes stay zero and the platform supplies the reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "reader/hypertext_layout.h"

namespace tools {

// The layout is the reader's; the writer's sources name its values as the reader does.
using reader::ACTION_GOTO_PAGE;
using reader::ACTION_QUIT;
using reader::ACTION_RUN_PROGRAM;
using reader::ACTION_SHOW_NOTE;
using reader::EMPTY_BUTTON_TABLE;
using reader::IMAGE_OFFSET_HISTORY_CAPACITY;
using reader::IMAGE_OFFSET_HISTORY_SEGMENT;
using reader::IMAGE_OFFSET_PAGE_COUNT;
using reader::IMAGE_OFFSET_PAGE_INDEX_SEGMENT;
using reader::IMAGE_OFFSET_PAGE_TEXT_SEGMENT;
using reader::IMAGE_OFFSET_TABLE_AREA_SEGMENT;
using reader::IMAGE_OFFSET_TABLE_COUNT;
using reader::LINES_PER_PAGE;
using reader::PROGRAM_NAME_BYTES;
using reader::RECORD_FIXED_BYTES;
using reader::SCREEN_AS_IS;
using reader::SCREEN_CLEAR;
using reader::SCREEN_KEEP;
using reader::SCROLL_FLAG_PAGE_DOWN;
using reader::SCROLL_FLAG_PAGE_UP;

// A table that names no attributes has those of the reader's table for pages without one.
constexpr uint8_t DEFAULT_BODY_ATTRIBUTE = EMPTY_BUTTON_TABLE[reader::BUTTON_TABLE_BODY];
constexpr uint8_t DEFAULT_TITLE_ATTRIBUTE = EMPTY_BUTTON_TABLE[reader::BUTTON_TABLE_TITLE];
constexpr uint8_t DEFAULT_HELP_ATTRIBUTE = EMPTY_BUTTON_TABLE[reader::BUTTON_TABLE_HELP];

// The page text begins at the first paragraph after the reader's own bytes.
constexpr uint16_t PAGE_TEXT_SEGMENT = reader::READER_BYTES_PARAGRAPHS;

// One button: a rectangle of attributes over the page text. Stored with
// cell_offset = row x 160 + column x 2 + 1. Nothing is checked, so tests can write invalid
// buttons (width 0, height 26, row 25).
struct ButtonSource {
    uint8_t row = 0;
    uint8_t column = 0;
    uint8_t height = 1;
    uint8_t width = 1;
    uint16_t action = ACTION_GOTO_PAGE;
    uint16_t target = 0;  // page number, or record number 1..R
};

struct ButtonTableSource {
    uint8_t body_attribute = DEFAULT_BODY_ATTRIBUTE;    // lines 1 to 24
    uint8_t title_attribute = DEFAULT_TITLE_ATTRIBUTE;  // line 0
    uint8_t scroll_flags = 0;                           // SCROLL_FLAG_PAGE_UP | _DOWN
    uint8_t help_attribute = DEFAULT_HELP_ATTRIBUTE;    // the F1 window
    std::vector<ButtonSource> buttons;
};

// A page's text in CP437 bytes. Unless raw, lines are separated by LF (a CR before it is
// dropped, a final LF ends the last line); at most 25 lines, padded with empty lines to 25,
// each written with the options' line end. A raw text is written exactly as given and must
// carry its own 25 LFs.
struct PageSource {
    std::string text;
    bool raw = false;
    std::optional<ButtonTableSource> table;
};

struct ProgramRecordSource {
    std::string name;  // 8.3, at most 12 bytes; empty: the command interpreter
    uint8_t screen_before_run = SCREEN_CLEAR;
    std::string tail;  // the command tail's characters, as a rule beginning with a blank
};

// A note window. The first text cell is stored as cell_offset = row x 160 + column x 2.
struct WindowRecordSource {
    uint16_t page = 0;
    uint8_t skip_columns = 1;
    uint8_t skip_lines = 1;
    uint8_t rows = 1;
    uint8_t columns = 1;
    uint8_t attribute = 0x70;
    uint8_t row = 1;
    uint8_t column = 1;
};

using RecordSource = std::variant<ProgramRecordSource, WindowRecordSource>;

struct HypertextSource {
    std::vector<PageSource> pages;      // page 1 first
    std::vector<RecordSource> records;  // record 1 first; programs and notes share the numbering
    uint16_t start_page = 1;
    uint16_t summary_page = 1;
};

enum class LineEnd { CR_LF, LF };
enum class HeaderForm {
    THREE_PARAGRAPHS,  // relocation table at 1Ch
    FIVE_PARAGRAPHS,   // relocation table at 40h, zeros between
};
enum class RelocationForm {
    SEGMENT_10H,  // 0010h:0016h .. 0010h:001Ch
    SEGMENT_0,    // 0000h:0116h .. 0000h:011Ch
};

// The reader's search stops at a line that begins in the 16 bytes before the table area: with
// this many line ends after the last page, every line of every page begins before them.
constexpr std::size_t SEARCHABLE_FILLER_LINE_ENDS = 16;

struct WriterOptions {
    LineEnd line_end = LineEnd::CR_LF;
    HeaderForm header = HeaderForm::THREE_PARAGRAPHS;
    RelocationForm relocations = RelocationForm::SEGMENT_10H;
    // default: history_segment - page_index_segment + 1
    std::optional<uint16_t> min_alloc_paragraphs;
    // LFs after the last page (tests write fewer, to reach the search's limit).
    std::size_t filler_line_ends = SEARCHABLE_FILLER_LINE_ENDS;
};

// Where everything landed. Offsets are image offsets (bytes from the start of the load image);
// file_offset() turns one into a file offset, for tests that patch a file.
struct HypertextLayout {
    uint32_t header_bytes = 0;  // MZ header size
    uint32_t image_bytes = 0;   // always a multiple of 16

    uint16_t page_count = 0;
    uint16_t table_count = 0;
    uint16_t page_text_segment = 0;
    uint16_t page_index_segment = 0;
    uint16_t table_area_segment = 0;
    uint16_t history_segment = 0;
    uint16_t min_alloc_paragraphs = 0;

    uint32_t page_text_offset = 0;
    std::vector<uint32_t> page_offsets;  // first byte of each page
    uint32_t page_text_end = 0;          // just past the last page's last LF
    uint32_t table_area_offset = 0;      // the TableAreaHeader
    std::vector<uint32_t> table_offsets;
    uint32_t first_record_offset = 0;
    std::vector<uint32_t> record_offsets;
    uint32_t records_end = 0;  // just past the last record's CR

    uint32_t file_offset(uint32_t image_offset) const { return header_bytes + image_offset; }
};

// Empty when the source can be written, else why not (a page of more than 25 lines, a program
// name over 12 bytes, a tail over 255 bytes, an image past the 16-bit paragraph range).
std::string check_hypertext_source(const HypertextSource& source);

// The whole .EXE file; empty when check_hypertext_source finds a fault.
std::vector<uint8_t> write_hypertext(const HypertextSource& source,
                                     const WriterOptions& options = {},
                                     HypertextLayout* layout = nullptr);

// Writes bytes to a host file; false on any failure.
bool save_file(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace tools
