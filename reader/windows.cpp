#include "reader/windows.h"

#include "reader/carried_data.h"
#include "reader/messages.h"
#include "reader/page_display.h"
#include "reader/screen.h"
#include "reader/text_line.h"

namespace reader {

namespace {

// A label needs two frame cells on its left and two on its right.
constexpr uint16_t LABEL_MIN_WIDTH = ESC_LABEL_LENGTH + 4;
constexpr uint16_t LABEL_FROM_RIGHT = 17;  // the label starts at frame column w - 17

// The help window: 19 rows of at most 35 characters, one after the other; a shorter row ends
// with a NUL. The bar of every row is its 7th character.
constexpr uint16_t HELP_ROW_LENGTH = 35;
constexpr uint16_t HELP_ROWS = 19;
constexpr uint16_t HELP_KEY_LENGTH = 6;  // the key names, in the frame's colours
constexpr char HELP_TEXT[] =
    "               AIDE                "
    "\0"
    "  F1  \xB3 affiche cette fen\x88tre      "
    "  F2  \xB3 passe \x85 la page Sommaire   "
    "  F3  \xB3 recherche d'une expression "
    "  F4  \xB3 poursuivre la recherche    "
    "  F5  \xB3 couleurs initiales         "
    "  F6  \xB3 modifie couleur lettres    "
    "  F7  \xB3 modifie couleur fond       "
    "  F8  \xB3 intensit\x82 forte / faible   "
    "      \xB3\0"
    " \x18\x19\x1A\x1B \xB3 change le bouton           "
    " \x11\xC4\xD9  \xB3 presse le bouton           "
    " PgUp \xB3 page pr\x82"
    "c\x82"
    "dente            "
    " PgDn \xB3 page suivante              "
    "      \xB3 (si l'ascenseur le permet) "
    " Esc  \xB3 retour en arri\x8Are          "
    "      \xB3\0"
    "  Q   \xB3 Quitter l'hypertexte       ";
// 16 full rows, the empty row's NUL, two rows of the bar alone with their NULs, the final NUL.
static_assert(sizeof(HELP_TEXT) == 16 * HELP_ROW_LENGTH + 1 + 2 * (HELP_KEY_LENGTH + 2) + 1);

constexpr uint16_t HELP_BLANK_TOP = 2, HELP_BLANK_BOTTOM = 22;
constexpr uint16_t HELP_BLANK_LEFT = 10, HELP_BLANK_RIGHT = 48;
constexpr uint16_t HELP_FRAME_ROW = 2, HELP_FRAME_COLUMN = 11;
constexpr uint16_t HELP_FRAME_WIDTH = 37, HELP_FRAME_HEIGHT = 21;
constexpr uint16_t HELP_BAR_COLUMN = 18;
constexpr uint16_t HELP_SEPARATOR_ROW = 4;
constexpr uint16_t HELP_TEXT_ROW = 3, HELP_TEXT_COLUMN = 12;
constexpr uint8_t FRAME_T_DOUBLE_BOTTOM = 0xCF;  // ╧
constexpr uint8_t FRAME_T_DOUBLE_LEFT = 0xC7;    // ╟
constexpr uint8_t FRAME_T_DOUBLE_RIGHT = 0xB6;   // ╢
constexpr uint8_t FRAME_T_TOP = 0xC2;            // ┬
constexpr uint8_t FRAME_HORIZONTAL = 0xC4;       // ─

// A note window's first text cell lies strictly between these, else at row 1, column 1.
constexpr uint16_t NOTE_FIRST_CELL = 0xA2;
constexpr uint16_t NOTE_LAST_CELL_LIMIT = 0xF9F;

struct WindowRecord {
    uint16_t page = 0;
    uint8_t skip_columns = 0;
    uint8_t skip_lines = 0;
    uint8_t rows = 0;
    uint8_t columns = 0;
    uint8_t attribute = 0;
    uint16_t cell_offset = 0;
};

WindowRecord read_window_record(const Pc& pc, FarPtr record) {
    const uint32_t at = record.linear();
    WindowRecord w;
    w.page = read_linear16(pc, at + WINDOW_PAGE);
    w.skip_columns = pc.read_linear8(at + WINDOW_SKIP_COLUMNS);
    w.skip_lines = pc.read_linear8(at + WINDOW_SKIP_LINES);
    w.rows = pc.read_linear8(at + WINDOW_ROWS);
    w.columns = pc.read_linear8(at + WINDOW_COLUMNS);
    w.attribute = pc.read_linear8(at + WINDOW_ATTRIBUTE);
    w.cell_offset = read_linear16(pc, at + WINDOW_CELL_OFFSET);
    return w;
}

bool on_screen(uint32_t cell_offset) {
    return cell_offset < SCREEN_BYTES;
}

// A frame cell, through write_cell; a cell past the last one of the screen is not drawn.
uint16_t frame_cell(ReaderState& state, uint16_t cell_offset, uint8_t character,
                    uint8_t attribute) {
    if (on_screen(cell_offset)) write_cell(state, cell_offset, character, attribute);
    return static_cast<uint16_t>(cell_offset + CELL_BYTES);
}

// A cell stored straight into the frame buffer, while the display is blanked.
void store_cell(ReaderState& state, uint32_t cell_offset, uint8_t character, uint8_t attribute) {
    if (!on_screen(cell_offset)) return;
    state.pc.write16(state.screen_segment, static_cast<uint16_t>(cell_offset),
                     static_cast<uint16_t>(character | (attribute << 8)));
}

void draw_esc_label(ReaderState& state, uint16_t cell_offset, uint16_t width, uint16_t height,
                    uint8_t attribute) {
    if (width < LABEL_MIN_WIDTH) return;
    uint16_t at = static_cast<uint16_t>(cell_offset + (height - 1) * ROW_BYTES +
                                        (width - LABEL_FROM_RIGHT) * CELL_BYTES);
    for (uint16_t i = 0; i < ESC_LABEL_LENGTH; ++i) {
        at = frame_cell(state, at, static_cast<uint8_t>(ESC_LABEL[i]), attribute);
    }
}

void draw_help_text(ReaderState& state, uint8_t help, uint8_t frame) {
    const char* p = HELP_TEXT;
    for (uint16_t row = 0; row < HELP_ROWS; ++row) {
        const uint32_t first = cell_offset_of(HELP_TEXT_ROW + row, HELP_TEXT_COLUMN);
        for (uint16_t i = 0; i < HELP_ROW_LENGTH; ++i) {
            const auto ch = static_cast<uint8_t>(*p++);
            if (ch == 0) break;
            store_cell(state, first + i * CELL_BYTES, ch, i < HELP_KEY_LENGTH ? frame : help);
        }
    }
}

// Passes over `lines` lines of the carried text, each up to and including its LF; never past
// the end of the page text.
uint32_t skip_source_lines(const ReaderState& state, uint32_t at, uint16_t lines) {
    const uint32_t end = page_text_end(state);
    for (uint16_t n = 0; n < lines && at < end; ++n) {
        while (at < end && state.pc.read_linear8(at++) != LF) {
        }
    }
    return at;
}

// One window row from the source line at `at`: the skipped columns, then the rest of the line
// in note_columns cells. Past the end of the page text every line reads as empty, so the rows
// left over show blanks. Gives the start of the next source line.
uint32_t draw_note_row(ReaderState& state, uint32_t at, uint16_t skip_columns,
                       uint32_t cell_offset) {
    const uint32_t end = page_text_end(state);
    auto next_byte = [&]() -> uint8_t { return at < end ? state.pc.read_linear8(at++) : LF; };
    auto put_cell = [&](uint8_t character) {
        store_cell(state, cell_offset, character, state.note_attribute);
        cell_offset += CELL_BYTES;
    };
    uint16_t c = skip_columns;
    while (c > 0) {
        const uint8_t b = next_byte();
        if (b == CR) continue;
        if (b == LF) {
            // The line ends inside the skipped stretch: a row of blanks.
            for (uint16_t i = 0; i < state.note_columns; ++i)
                put_cell(BLANK);
            return at;
        }
        // A TAB never carries past the end of the skipped stretch.
        c = static_cast<uint16_t>(c - (b == TAB ? (c - 1) % TAB_STOP + 1 : 1));
    }
    lay_out_text_line(next_byte, state.note_columns, put_cell);
    return at;
}

}  // namespace

uint16_t draw_frame_line(ReaderState& state, uint8_t left, uint8_t horizontal, uint8_t right,
                         uint16_t cell_offset, uint16_t width, uint8_t attribute) {
    cell_offset = frame_cell(state, cell_offset, left, attribute);
    for (uint16_t i = 2; i < width; ++i)
        cell_offset = frame_cell(state, cell_offset, horizontal, attribute);
    return frame_cell(state, cell_offset, right, attribute);
}

void draw_frame_side(ReaderState& state, uint8_t vertical, uint16_t past_corner, uint16_t height,
                     uint8_t attribute) {
    uint16_t at = static_cast<uint16_t>(past_corner - CELL_BYTES);
    for (uint16_t i = 2; i < height; ++i) {
        at = static_cast<uint16_t>(at + ROW_BYTES);
        frame_cell(state, at, vertical, attribute);
    }
}

uint16_t draw_frame(ReaderState& state, const FrameCharacters& set, uint16_t cell_offset,
                    uint16_t width, uint16_t height, uint8_t attribute) {
    const uint16_t past_top =
        draw_frame_line(state, set.top_left, set.top, set.top_right, cell_offset, width, attribute);
    draw_frame_side(state, set.vertical, past_top, height, attribute);
    draw_frame_side(state, set.vertical, static_cast<uint16_t>(cell_offset + CELL_BYTES), height,
                    attribute);
    const auto bottom = static_cast<uint16_t>(cell_offset + (height - 1) * ROW_BYTES);
    return draw_frame_line(state, set.bottom_left, set.bottom, set.bottom_right, bottom, width,
                           attribute);
}

void draw_single_frame_labelled(ReaderState& state, uint16_t cell_offset, uint16_t width,
                                uint16_t height, uint8_t attribute) {
    draw_frame(state, SINGLE_FRAME_CHARS, cell_offset, width, height, attribute);
    draw_esc_label(state, cell_offset, width, height, attribute);
}

void draw_double_frame_labelled(ReaderState& state, uint16_t cell_offset, uint16_t width,
                                uint16_t height, uint8_t attribute) {
    draw_frame(state, DOUBLE_FRAME_CHARS, cell_offset, width, height, attribute);
    draw_esc_label(state, cell_offset, width, height, attribute);
}

// H is the page's help colour as the student's colours make it; F, the frame and the key names,
// is H with the intensity flipped.
void draw_help_window(ReaderState& state) {
    const uint8_t help = apply_colours(state, state.help_attribute);
    const auto frame = static_cast<uint8_t>(help ^ INTENSITY_BIT);
    display_off(state);
    for (uint16_t row = HELP_BLANK_TOP; row <= HELP_BLANK_BOTTOM; ++row) {
        for (uint16_t column = HELP_BLANK_LEFT; column <= HELP_BLANK_RIGHT; ++column)
            store_cell(state, cell_offset_of(row, column), BLANK, help);
    }
    draw_double_frame_labelled(state, cell_offset_of(HELP_FRAME_ROW, HELP_FRAME_COLUMN),
                               HELP_FRAME_WIDTH, HELP_FRAME_HEIGHT, frame);
    const uint16_t bottom_row = HELP_FRAME_ROW + HELP_FRAME_HEIGHT - 1;
    store_cell(state, cell_offset_of(bottom_row, HELP_BAR_COLUMN), FRAME_T_DOUBLE_BOTTOM, frame);

    const uint16_t right_column = HELP_FRAME_COLUMN + HELP_FRAME_WIDTH - 1;
    store_cell(state, cell_offset_of(HELP_SEPARATOR_ROW, HELP_FRAME_COLUMN), FRAME_T_DOUBLE_LEFT,
               frame);
    for (uint16_t column = HELP_FRAME_COLUMN + 1; column < right_column; ++column) {
        store_cell(state, cell_offset_of(HELP_SEPARATOR_ROW, column),
                   column == HELP_BAR_COLUMN ? FRAME_T_TOP : FRAME_HORIZONTAL, help);
    }
    store_cell(state, cell_offset_of(HELP_SEPARATOR_ROW, right_column), FRAME_T_DOUBLE_RIGHT,
               frame);
    draw_help_text(state, help, frame);
    display_on(state);
}

void show_note_window(ReaderState& state, uint16_t record) {
    const auto found = find_record(state, record);
    if (!found) return;
    // The kind word is not read: any record is taken as a WindowRecord.
    const WindowRecord w = read_window_record(state.pc, *found);
    const uint16_t page = w.page >= 1 && w.page <= state.page_count ? w.page : state.page_count;
    const WindowGeometry skip = clamp_window_geometry(w.skip_lines, w.skip_columns);
    const WindowGeometry size = clamp_window_geometry(w.rows, w.columns);
    state.note_rows = size.lines;
    state.note_columns = size.columns;
    state.note_attribute = apply_colours(state, w.attribute);
    const auto first = static_cast<uint16_t>(w.cell_offset & ~ATTRIBUTE_BYTE);
    state.note_cell_offset =
        first > NOTE_FIRST_CELL && first < NOTE_LAST_CELL_LIMIT ? first : NOTE_FIRST_CELL;

    // Line 0 of a page is its title line, which a note window thus never shows.
    uint32_t source = read_page_index_entry(state, page).text_pointer.linear();
    source = skip_source_lines(state, source, skip.lines);

    display_off(state);
    for (uint16_t r = 0; r < state.note_rows; ++r) {
        source = draw_note_row(state, source, skip.columns,
                               uint32_t{state.note_cell_offset} + uint32_t{ROW_BYTES} * r);
    }
    draw_single_frame_labelled(
        state, static_cast<uint16_t>(state.note_cell_offset - NOTE_FIRST_CELL),
        static_cast<uint16_t>(state.note_columns + 2), static_cast<uint16_t>(state.note_rows + 2),
        static_cast<uint8_t>(state.note_attribute ^ INTENSITY_BIT));
    display_on(state);
}

}  // namespace reader
