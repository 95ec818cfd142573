// The hypertext that a reader's image carries, byte by byte: the header words in the reader's
// variables block, the page text behind the reader's own bytes, the table area with a button
// table for each page, and the program and note records. The reader reads it, the writer in
// tools/ writes it and the tests patch it, all from this one header; it needs no library.
#pragma once

#include <cstdint>

namespace reader {

constexpr uint16_t PARAGRAPH_BYTES = 16;
constexpr uint16_t LINES_PER_PAGE = 25;        // each one ended by an LF
constexpr uint16_t MAX_PAGE_COUNT = 8192;      // page index entries reached by a 16-bit offset
constexpr uint16_t PAGE_BYTES_LIMIT = 0xFFF0;  // one page, first byte through its 25th LF

// Image offsets of the HypertextHeader words in the reader's variables block.
constexpr uint16_t IMAGE_OFFSET_PAGE_COUNT = 0x110;
constexpr uint16_t IMAGE_OFFSET_TABLE_COUNT = 0x112;
constexpr uint16_t IMAGE_OFFSET_HISTORY_CAPACITY = 0x114;  // the reader's own, set at start
constexpr uint16_t IMAGE_OFFSET_PAGE_TEXT_SEGMENT = 0x116;
constexpr uint16_t IMAGE_OFFSET_PAGE_INDEX_SEGMENT = 0x118;
constexpr uint16_t IMAGE_OFFSET_TABLE_AREA_SEGMENT = 0x11A;
constexpr uint16_t IMAGE_OFFSET_HISTORY_SEGMENT = 0x11C;

// The reader's own bytes fill the image up to this paragraph; the page text follows them.
constexpr uint16_t READER_BYTES_PARAGRAPHS = 0x152;
// Where in its own bytes the reader keeps EMPTY_BUTTON_TABLE.
constexpr uint16_t IMAGE_OFFSET_EMPTY_BUTTON_TABLE = 0x183;

// The page index that the reader builds behind the carried data: a far pointer to the page's
// text, then one to its button table.
constexpr uint16_t PAGE_INDEX_ENTRY_BYTES = 8;
constexpr uint16_t TABLE_POINTER_OFFSET = 4;  // in a PageIndexEntry, after text_pointer

// TableAreaHeader: table count, start page, summary page, record count, then zeros.
constexpr uint16_t TABLE_AREA_HEADER_BYTES = 16;
constexpr uint16_t TABLE_AREA_START_PAGE = 2;
constexpr uint16_t TABLE_AREA_SUMMARY_PAGE = 4;
constexpr uint16_t TABLE_AREA_RECORD_COUNT = 6;

// ButtonTableHeader: button count word, body, title, scroll flags and help bytes, a zero word.
constexpr uint16_t BUTTON_TABLE_HEADER_BYTES = 8;
constexpr uint16_t BUTTON_TABLE_BODY = 2;
constexpr uint16_t BUTTON_TABLE_TITLE = 3;
constexpr uint16_t BUTTON_TABLE_SCROLL = 4;
constexpr uint16_t BUTTON_TABLE_HELP = 5;

// ButtonRecord: cell offset word, height, width, action word, target word.
constexpr uint16_t BUTTON_RECORD_BYTES = 8;
constexpr uint16_t BUTTON_HEIGHT = 2;
constexpr uint16_t BUTTON_WIDTH = 3;
constexpr uint16_t BUTTON_ACTION = 4;
constexpr uint16_t BUTTON_TARGET = 6;

constexpr uint16_t ACTION_GOTO_PAGE = 1;
constexpr uint16_t ACTION_SHOW_NOTE = 2;
constexpr uint16_t ACTION_RUN_PROGRAM = 8;
constexpr uint16_t ACTION_QUIT = 16;

constexpr uint8_t SCROLL_FLAG_PAGE_UP = 1;
constexpr uint8_t SCROLL_FLAG_PAGE_DOWN = 2;

// button_count 0, body and title 07h, scroll flags 0, help window 36h, reserved 0.
constexpr uint8_t EMPTY_BUTTON_TABLE[BUTTON_TABLE_HEADER_BYTES] = {0x00, 0x00, 0x07, 0x07,
                                                                   0x00, 0x36, 0x00, 0x00};

// Every record ends in a command tail: its length byte at 13, its text from 14, then a CR.
constexpr uint16_t RECORD_FIXED_BYTES = 15;  // a record is 15 + tail_length bytes
constexpr uint16_t RECORD_TAIL_LENGTH_OFFSET = 13;
constexpr uint16_t RECORD_TAIL_TEXT_OFFSET = 14;

// ProgramRecord: the 8.3 name padded with zeros (a zero first byte: the command interpreter),
// then what happens to the screen before the program runs.
constexpr uint16_t PROGRAM_NAME_BYTES = 12;
constexpr uint16_t PROGRAM_SCREEN_BYTE = 12;
constexpr uint8_t SCREEN_CLEAR = 0;
constexpr uint8_t SCREEN_KEEP = 1;
constexpr uint8_t SCREEN_AS_IS = 2;

// WindowRecord (a note): kind word, page word, skip columns, skip lines, rows, columns,
// attribute, cell offset word of the first text cell, a zero word, an empty tail.
constexpr uint16_t WINDOW_RECORD_KIND = 2;
constexpr uint16_t WINDOW_PAGE = 2;
constexpr uint16_t WINDOW_SKIP_COLUMNS = 4;
constexpr uint16_t WINDOW_SKIP_LINES = 5;
constexpr uint16_t WINDOW_ROWS = 6;
constexpr uint16_t WINDOW_COLUMNS = 7;
constexpr uint16_t WINDOW_ATTRIBUTE = 8;
constexpr uint16_t WINDOW_CELL_OFFSET = 9;

}  // namespace reader
