#include "reader/search.h"

#include <optional>

#include "reader/carried_data.h"
#include "reader/mouse.h"
#include "reader/navigation.h"
#include "reader/page_display.h"
#include "reader/program_start.h"
#include "reader/screen.h"
#include "reader/startup.h"
#include "reader/text_line.h"

namespace reader {

namespace {

constexpr uint16_t BOX_INSIDE_WIDTH = 40;
static_assert(sizeof(SEARCH_PROMPT) == BOX_INSIDE_WIDTH + 1);
static_assert(sizeof(SEARCHING_MESSAGE) == BOX_INSIDE_WIDTH + 1);
static_assert(sizeof(NOT_FOUND_MESSAGE) == BOX_INSIDE_WIDTH + 1);
static_assert(sizeof(NO_EXPRESSION_MESSAGE) == BOX_INSIDE_WIDTH + 1);
static_assert(sizeof(FOLD_TABLE) == FOLD_TABLE_LAST - FOLD_TABLE_FIRST + 2);

// The box: rows 20 to 23, columns 18 to 59; its inside rows 21 and 22, columns 19 to 58.
constexpr uint8_t BOX_ROW = 20, BOX_COLUMN = 18;
constexpr uint16_t BOX_WIDTH = 42, BOX_HEIGHT = 4;
constexpr uint8_t UPPER_ROW = 21, LOWER_ROW = 22;
constexpr uint8_t INSIDE_COLUMN = 19;
constexpr uint8_t FIELD_COLUMN = 20;

// Characters and scan codes of the line editor.
constexpr uint8_t CHAR_NONE = 0x00;  // an extended key: look at the scan code
constexpr uint8_t CHAR_BACKSPACE = 0x08;
constexpr uint8_t CHAR_TAB = 0x09;
constexpr uint8_t CHAR_CTRL_ENTER = 0x0A;
constexpr uint8_t CHAR_ENTER = 0x0D;
constexpr uint8_t SCAN_HOME = 0x47;
constexpr uint8_t SCAN_LEFT = 0x4B;
constexpr uint8_t SCAN_RIGHT = 0x4D;
constexpr uint8_t SCAN_END = 0x4F;
constexpr uint8_t SCAN_DEL = 0x53;
constexpr uint8_t SCAN_CTRL_RIGHT = 0x74;

// Lines that begin in the last 16 bytes before the table area are never searched.
constexpr uint32_t SEARCH_END_MARGIN = PARAGRAPH_BYTES;
// search_offset is a 16-bit distance: no valid page has a longer line.
constexpr uint32_t MAX_LINE_OFFSET = 0xFFFF;
constexpr uint16_t LAST_PAGE_LINE = LINES_PER_PAGE - 1;

struct SearchHit {
    uint16_t page = 0;
    uint16_t line = 0;  // 0 is the title line
    uint16_t column = 0;
};

// The editor's text: n characters of edit_buffer, the insertion point i, and the field.
struct LineEditor {
    uint8_t row = 0;
    uint8_t column = 0;
    uint16_t n = 0;
    uint16_t i = 0;
};

FarPtr far_pointer_at(uint32_t linear) {
    return advance_far_pointer(FarPtr{0, 0}, linear);
}

void place_cursor(ReaderState& state, const LineEditor& e) {
    set_cursor_position(state, e.row, static_cast<uint8_t>(e.column + e.i));
}

// The characters after i move one place left; the old last cell is written blank.
void delete_at_cursor(ReaderState& state, LineEditor& e) {
    if (e.i >= e.n) return;
    uint8_t* buffer = state.edit_buffer.data();
    for (uint16_t j = e.i; j + 1 < e.n; ++j)
        buffer[j] = buffer[j + 1];
    buffer[e.n - 1] = BLANK;
    put_chars(state, buffer + e.i, static_cast<uint16_t>(e.n - e.i), e.row,
              static_cast<uint8_t>(e.column + e.i));
    --e.n;
}

// The stored expression replaces the text; where the text was longer its cells go blank.
void recall_expression(ReaderState& state, LineEditor& e) {
    if (state.expression_length == 0) return;
    const uint16_t before = e.n;
    e.n = state.expression_length;
    for (uint16_t j = 0; j < e.n; ++j)
        state.edit_buffer[j] = state.search_expression[j];
    put_chars(state, state.edit_buffer.data(), e.n, e.row, e.column);
    for (uint16_t j = e.n; j < before; ++j)
        put_char_at(state, BLANK, INPUT_ATTRIBUTE, e.row, static_cast<uint8_t>(e.column + j));
    e.i = e.n;
    place_cursor(state, e);
}

void edit_extended_key(ReaderState& state, LineEditor& e, uint8_t scan_code) {
    switch (scan_code) {
        case SCAN_LEFT:
            if (e.i > 0) --e.i;
            break;
        case SCAN_RIGHT:
            if (e.i < e.n) ++e.i;
            break;
        case SCAN_HOME:
            e.i = 0;
            break;
        case SCAN_END:
            e.i = e.n;
            break;
        case SCAN_DEL:
            delete_at_cursor(state, e);
            break;
        case SCAN_CTRL_RIGHT:
            recall_expression(state, e);
            break;
        default:
            return;  // F2 of the middle mouse button included
    }
    place_cursor(state, e);
}

// Overwrites at i, or appends while the field has room.
void edit_character(ReaderState& state, LineEditor& e, uint8_t character) {
    if (e.i < e.n) {
        state.edit_buffer[e.i] = character;
    } else if (e.n == EXPRESSION_MAX_LENGTH) {
        beep(state);
        return;
    } else {
        state.edit_buffer[e.n++] = character;
    }
    put_char_at(state, character, INPUT_ATTRIBUTE, e.row, static_cast<uint8_t>(e.column + e.i));
    ++e.i;
    place_cursor(state, e);
}

void store_expression(ReaderState& state, uint16_t n) {
    state.input_length = n;
    state.expression_length = n;
    for (uint16_t j = 0; j < n; ++j)
        state.search_expression[j] = state.edit_buffer[j];
    state.search_expression[n] = 0;
}

void start_from_top(ReaderState& state) {
    state.search_line = read_page_index_entry(state, 1).text_pointer;
    state.search_offset = 0;
    state.search_mode = SEARCH_FROM_TOP;
}

// The scan ends at the end of the carried data: a following F4 finds nothing before it wraps.
bool end_scan(ReaderState& state, uint32_t at) {
    state.search_line = far_pointer_at(at);
    state.search_offset = 0;
    return false;
}

// Its page: the last page whose text starts at or before the hit's line.
uint16_t page_of(const ReaderState& state, uint32_t line_start) {
    uint16_t page = 0;
    for (uint16_t k = 1; k <= state.page_count; ++k) {
        if (read_page_index_entry(state, k).text_pointer.linear() > line_start) break;
        page = k;
    }
    return page;
}

uint32_t count_line_ends(const ReaderState& state, uint32_t from, uint32_t to) {
    uint32_t count = 0;
    CarriedBytes text(state.pc);
    for (uint32_t at = from; at < to; ++at) {
        if (text.at(at) == LF) ++count;
    }
    return count;
}

// The column at which the page drawing shows the byte at `to`, capped at the screen width.
uint16_t screen_column(const ReaderState& state, uint32_t from, uint32_t to) {
    uint16_t column = 0;
    CarriedBytes text(state.pc);
    for (uint32_t at = from; at < to && column < SCREEN_COLUMNS; ++at) {
        const uint8_t b = text.at(at);
        if (b == CR) continue;
        column = static_cast<uint16_t>(b == TAB ? (column / TAB_STOP + 1) * TAB_STOP : column + 1);
    }
    return column;
}

// A hit counts only where the student can see it: on a page with a ButtonTable, within its 25
// lines, before column 80.
std::optional<SearchHit> accept_hit(const ReaderState& state) {
    const uint32_t line_start = state.search_line.linear();
    const uint32_t match_end = line_start + state.search_offset;
    const uint32_t match_start = match_end - state.expression_length;
    SearchHit hit;
    hit.page = page_of(state, line_start);
    if (hit.page == 0 || hit.page > state.table_count) return std::nullopt;
    // Only a page without its 25 line ends reaches into the table area, which is not drawn.
    if (match_end > page_text_end(state)) return std::nullopt;
    const uint32_t page_start = read_page_index_entry(state, hit.page).text_pointer.linear();
    const uint32_t line = count_line_ends(state, page_start, line_start);
    if (line > LAST_PAGE_LINE) return std::nullopt;
    hit.line = static_cast<uint16_t>(line);
    hit.column = screen_column(state, line_start, match_start);
    if (hit.column >= SCREEN_COLUMNS) return std::nullopt;
    return hit;
}

// The matched cells blink until they are painted again.
void blink_hit(ReaderState& state, const SearchHit& hit) {
    for (uint16_t k = 0; k < state.expression_length; ++k) {
        const uint16_t column = static_cast<uint16_t>(hit.column + k);
        if (column >= SCREEN_COLUMNS) break;
        const auto at = static_cast<uint16_t>(cell_offset_of(hit.line, column) + ATTRIBUTE_BYTE);
        const uint8_t attribute = state.pc.read8(state.screen_segment, at);
        write_attribute(state, at, static_cast<uint8_t>(attribute | BLINK_BIT));
    }
}

Continuation show_hit(ReaderState& state, const SearchHit& hit) {
    if (hit.page != state.current_page) {
        push_history(state);
        state.current_page = hit.page;
        state.current_button = 1;
        load_current_page(state);
    }
    show_page(state);
    highlight_current_button(state);
    show_mouse(state);
    blink_hit(state, hit);
    return Continuation::MainLoop;
}

// Scans, and after a miss in SEARCH_CONTINUE starts again from the top, once.
Continuation search_and_show(ReaderState& state) {
    for (;;) {
        if (find_next_match(state)) {
            if (const auto hit = accept_hit(state)) return show_hit(state, *hit);
        }
        if (state.search_mode != SEARCH_CONTINUE) {
            return show_search_message_box(state, NOT_FOUND_MESSAGE);
        }
        start_from_top(state);
    }
}

void draw_search_box(ReaderState& state) {
    const SearchBox box = setup_search_box();
    draw_frame(state, *box.set, box.cell_offset, box.width, box.height, box.attribute);
}

}  // namespace

void put_char_at(ReaderState& state, uint8_t character, uint8_t attribute, uint8_t row,
                 uint8_t column) {
    write_cell(state, cell_offset_of(row, column), character, attribute);
}

void put_chars(ReaderState& state, const uint8_t* chars, uint16_t count, uint8_t row,
               uint8_t column) {
    for (uint16_t j = 0; j < count; ++j)
        put_char_at(state, chars[j], INPUT_ATTRIBUTE, row, static_cast<uint8_t>(column + j));
}

// Mouse buttons arrive as keys: the left one as Enter, the right one as Esc.
void read_expression(ReaderState& state, uint8_t row, uint8_t column) {
    LineEditor e{row, column, 0, 0};
    for (;;) {
        const KeyInput input = read_input(state);
        const uint8_t character = input.character();
        switch (character) {
            case CHAR_ESC:
                state.input_length = 0;
                return;
            case CHAR_ENTER:
            case CHAR_CTRL_ENTER:
                store_expression(state, e.n);
                return;
            case CHAR_TAB:
                break;
            case CHAR_BACKSPACE:
                if (e.i == 0) break;
                --e.i;
                place_cursor(state, e);
                delete_at_cursor(state, e);
                break;
            case CHAR_NONE:
                edit_extended_key(state, e, input.scan_code());
                break;
            default:
                edit_character(state, e, character);
                break;
        }
    }
}

bool find_next_match(ReaderState& state) {
    const uint16_t length = state.expression_length;
    const uint8_t* pattern = state.search_pattern.data();
    const uint32_t search_end = page_text_end(state) - SEARCH_END_MARGIN;
    const uint32_t data_end = carried_data_end(state);
    uint32_t line = state.search_line.linear();
    if (line >= search_end) return false;
    uint32_t from = line + state.search_offset;
    CarriedBytes text(state.pc);
    for (;;) {
        uint32_t start = from;
        for (;; ++start) {
            if (start >= data_end) return end_scan(state, data_end);
            const uint8_t b = text.at(start);
            if (b == LF) break;
            if (fold_char(b) != pattern[0]) continue;
            // An LF never matches, so no match spans two lines.
            uint32_t at = start + 1;
            uint16_t matched = 1;
            while (matched < length && at < data_end &&
                   fold_char(text.at(at)) == pattern[matched]) {
                ++matched;
                ++at;
            }
            if (matched < length) continue;
            if (at - line > MAX_LINE_OFFSET) return end_scan(state, data_end);
            state.search_offset = static_cast<uint16_t>(at - line);
            return true;
        }
        line = start + 1;  // past the LF
        state.search_line = far_pointer_at(line);
        state.search_offset = 0;
        if (line >= search_end) return false;
        from = line;
    }
}

SearchBox setup_search_box() {
    return SearchBox{&SINGLE_FRAME_CHARS, cell_offset_of(BOX_ROW, BOX_COLUMN), BOX_WIDTH,
                     BOX_HEIGHT, MESSAGE_ATTRIBUTE};
}

void clear_field(ReaderState& state, uint16_t cell_offset) {
    for (uint16_t j = 0; j < BOX_INSIDE_WIDTH; ++j)
        cell_offset = write_cell(state, cell_offset, BLANK, INPUT_ATTRIBUTE);
}

void show_search_message(ReaderState& state, const char* message) {
    write_string(state, message, cell_offset_of(LOWER_ROW, INSIDE_COLUMN), PROMPT_ATTRIBUTE);
    clear_field(state, cell_offset_of(UPPER_ROW, INSIDE_COLUMN));
    write_string(state, reinterpret_cast<const char*>(state.search_expression.data()),
                 cell_offset_of(UPPER_ROW, FIELD_COLUMN), INPUT_ATTRIBUTE);
}

Continuation show_search_message_box(ReaderState& state, const char* message) {
    const SearchBox box = setup_search_box();
    draw_single_frame_labelled(state, box.cell_offset, box.width, box.height, box.attribute);
    show_search_message(state, message);
    wait_for_escape(state);
    show_mouse(state);
    return Continuation::ShowPageAndLoop;
}

Continuation on_search_key(ReaderState& state) {
    const uint16_t x = state.pointer_x;
    const uint16_t y = state.pointer_y;
    hide_mouse(state);
    draw_search_box(state);
    write_string(state, SEARCH_PROMPT, cell_offset_of(UPPER_ROW, INSIDE_COLUMN), PROMPT_ATTRIBUTE);
    clear_field(state, cell_offset_of(LOWER_ROW, INSIDE_COLUMN));
    set_cursor_position(state, LOWER_ROW, FIELD_COLUMN);
    restore_cursor_shape(state);
    read_expression(state, LOWER_ROW, FIELD_COLUMN);
    hide_cursor(state);
    // A hidden pointer still moves: it goes back where it was before the key.
    set_mouse_position(state, x, y);
    if (state.input_length == 0) {
        show_mouse(state);
        return Continuation::ShowPageAndLoop;
    }
    for (uint16_t j = 0; j < state.input_length; ++j)
        state.search_pattern[j] = fold_char(state.search_expression[j]);
    start_from_top(state);
    return search_and_show(state);
}

Continuation on_search_next_key(ReaderState& state) {
    hide_mouse(state);
    if (state.expression_length == 0) return show_search_message_box(state, NO_EXPRESSION_MESSAGE);
    draw_search_box(state);
    show_search_message(state, SEARCHING_MESSAGE);
    state.search_mode = SEARCH_CONTINUE;
    return search_and_show(state);
}

}  // namespace reader
