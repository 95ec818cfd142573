// The search of the page text for an expression: F3 asks for it in a box at the bottom of the
// screen and searches from the top of page 1, F4 goes on after the last hit and wraps once.
#pragma once

#include <cstdint>

#include "reader/reader_state.h"
#include "reader/windows.h"

namespace reader {

constexpr uint8_t SEARCH_FROM_TOP = 1;  // a miss ends the search
constexpr uint8_t SEARCH_CONTINUE = 2;  // a miss wraps to the top once

constexpr uint8_t PROMPT_ATTRIBUTE = 0x06;  // brown on black: the prompt and the messages
constexpr uint8_t INPUT_ATTRIBUTE = 0x0F;   // bright white on black: the field

// Each text fills the 40 cells of the box's inside.
constexpr char SEARCH_PROMPT[] = " Chercher :                             ";
constexpr char SEARCHING_MESSAGE[] = " Recherche en cours ...                 ";
constexpr char NOT_FOUND_MESSAGE[] =
    " Expression non trouv\x82"
    "e                 ";
constexpr char NO_EXPRESSION_MESSAGE[] = " Il n'y a aucune expression \x85 chercher  ";

// The folded letters of CP437 81h to 97h, in code order.
constexpr char FOLD_TABLE[] = "UEAAAACEEEIIIAAEEAOOOUU";
constexpr uint8_t FOLD_TABLE_FIRST = 0x81;
constexpr uint8_t FOLD_TABLE_LAST = 0x97;

// a to z become A to Z and the accented letters of FOLD_TABLE their plain capitals; every
// other byte (Ç, 80h, and the letters from 98h on included) stays as it is.
constexpr uint8_t fold_char(uint8_t b) {
    if (b >= 'a' && b <= 'z') return static_cast<uint8_t>(b - ('a' - 'A'));
    if (b >= FOLD_TABLE_FIRST && b <= FOLD_TABLE_LAST) {
        return static_cast<uint8_t>(FOLD_TABLE[b - FOLD_TABLE_FIRST]);
    }
    return b;
}

// Where the search box lies: the frame that draw_frame or draw_single_frame_labelled draws.
struct SearchBox {
    const FrameCharacters* set = nullptr;
    uint16_t cell_offset = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t attribute = 0;
};

Continuation on_search_key(ReaderState& state);
Continuation on_search_next_key(ReaderState& state);

// The line editor of the field whose first cell is at row, column.
void read_expression(ReaderState& state, uint8_t row, uint8_t column);
void put_chars(ReaderState& state, const uint8_t* chars, uint16_t count, uint8_t row,
               uint8_t column);
void put_char_at(ReaderState& state, uint8_t character, uint8_t attribute, uint8_t row,
                 uint8_t column);

// Scans on from search_line + search_offset for search_pattern, one line at a time.
bool find_next_match(ReaderState& state);

SearchBox setup_search_box();
void clear_field(ReaderState& state, uint16_t cell_offset);
void show_search_message(ReaderState& state, const char* message);
Continuation show_search_message_box(ReaderState& state, const char* message);

}  // namespace reader
