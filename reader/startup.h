// The reader's entry and start-up (DOS version, COMSPEC, memory and history sizing, the video
// start, the page index, the reader state), the loading of the current page, the main loop with
// its two key tables, and the quit.
#pragma once

#include <cstddef>
#include <cstdint>

#include "reader/reader_state.h"

namespace reader {

constexpr uint16_t HISTORY_ENTRIES_PER_PAGE = 4;
constexpr uint16_t HISTORY_PAGE_LIMIT = 0x80;
constexpr uint16_t MIN_FREE_PARAGRAPHS = 0x100;  // 4 KB left free for the programs started

constexpr uint8_t EXIT_OK = 0;
constexpr uint8_t EXIT_DAMAGED_HYPERTEXT = 1;

void reader_main(Pc& pc);

void check_dos_and_find_comspec(ReaderState& state);
void init_memory(ReaderState& state);
void init_reader_state(ReaderState& state);
void load_current_page(ReaderState& state);
Continuation main_loop(ReaderState& state);

[[noreturn]] Continuation quit_reader(ReaderState& state);
[[noreturn]] void exit_to_dos(ReaderState& state);
[[noreturn]] void refuse_damaged_hypertext(ReaderState& state);

// Prints `length` bytes through DOS (INT 21h AH=09h), from the reader's own memory.
void print_dos_string(ReaderState& state, const char* text, std::size_t length);

}  // namespace reader
