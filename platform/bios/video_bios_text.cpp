// INT 10h text services: the cursor's shape and place on each display page, the active page,
// scrolling a rectangle, reading and writing cells, and teletype output. Rows and columns come
// from the mode table and the data area, cells from the active text segment.
#include <algorithm>
#include <atomic>
#include <cstring>

#include "platform/bios/video_bios_services.h"
#include "platform/video/teleprinter.h"
#include "platform/video/video_memory.h"

namespace platform {

namespace {

constexpr uint8_t BEL = 0x07, BS = 0x08, LF = 0x0A, CR = 0x0D;
constexpr uint8_t BLANK = 0x20;
constexpr uint32_t CELL_BYTES = 2;  // character, attribute

uint16_t text_segment(const MachineState& s) {
    return bda::read8(s, bda::VIDEO_MODE) == MODE_TEXT_MONO ? MONO_TEXT_SEGMENT
                                                            : COLOUR_TEXT_SEGMENT;
}

uint16_t text_columns(const MachineState& s) {
    return bda::read16(s, bda::VIDEO_COLUMNS);
}

uint16_t text_rows(const MachineState& s) {
    return current_video_mode(s).value_or(VideoMode{}).rows;
}

// A text mode in force on a display: the cells that the text services work on exist.
bool text_mode_now(const MachineState& s) {
    if (!adapter_has_display(s.config.adapter)) return false;
    return current_video_mode(s).value_or(VideoMode{}).text;
}

uint32_t cell_address(const MachineState& s, uint8_t page, uint8_t row, uint8_t column) {
    const uint32_t page_start = uint32_t{bda::read16(s, bda::VIDEO_PAGE_SIZE)} * page;
    return (uint32_t{text_segment(s)} << 4) + page_start +
           (uint32_t{row} * text_columns(s) + column) * CELL_BYTES;
}

uint32_t page_cursor_address(const MachineState& s, uint8_t page) {
    const uint16_t at = bda::read16(s, bda::cursor_position(page));
    return cell_address(s, page, static_cast<uint8_t>(at >> 8), static_cast<uint8_t>(at));
}

void blank_cell(MachineState& s, uint32_t at, uint8_t attribute) {
    s.memory[at] = BLANK;
    s.memory[at + 1] = attribute;
}

// The page's rows move up by one and its last row comes in blank.
void scroll_up_one(MachineState& s, uint8_t page, uint8_t last_row, uint8_t attribute) {
    const uint16_t columns = text_columns(s);
    const uint32_t first = cell_address(s, page, 0, 0);
    const uint32_t row_bytes = uint32_t{columns} * CELL_BYTES;
    std::memmove(&s.memory[first], &s.memory[first + row_bytes], row_bytes * last_row);
    for (uint32_t i = 0; i < columns; ++i)
        blank_cell(s, first + row_bytes * last_row + i * CELL_BYTES, attribute);
}

// The rectangle of a scroll: CH, CL the top-left row and column, DH, DL the bottom-right ones,
// cut to the screen as the BIOS does.
struct ScrollArea {
    uint8_t top = 0, left = 0, bottom = 0, right = 0;
};

void move_row_part(MachineState& s, uint8_t page, const ScrollArea& a, uint8_t to, uint8_t from) {
    const uint32_t bytes = (uint32_t{a.right} - a.left + 1) * CELL_BYTES;
    std::memmove(&s.memory[cell_address(s, page, to, a.left)],
                 &s.memory[cell_address(s, page, from, a.left)], bytes);
}

void blank_row_part(MachineState& s, uint8_t page, const ScrollArea& a, uint8_t row,
                    uint8_t attribute) {
    for (uint32_t column = a.left; column <= a.right; ++column)
        blank_cell(s, cell_address(s, page, row, static_cast<uint8_t>(column)), attribute);
}

void beep(MachineState& s) {
    s.chain.beeps.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

// CX: start line high byte, end line low byte; start line bit 5 hides the cursor.
void set_cursor_shape(MachineState& s, const Regs& r) {
    bda::write16(s, bda::CURSOR_SHAPE, r.cx);
}

// DH, DL the row and column on page BH.
void set_cursor_position(MachineState& s, const Regs& r) {
    bda::write16(s, bda::cursor_position(bda::display_page(r.bh())), r.dx);
}

// DH, DL the row and column on page BH; CX the shape.
void read_cursor(const MachineState& s, Regs& r) {
    r.dx = bda::read16(s, bda::cursor_position(bda::display_page(r.bh())));
    r.cx = bda::read16(s, bda::CURSOR_SHAPE);
}

// AL the page shown; it starts a page size further on in video memory for each page.
void select_display_page(MachineState& s, const Regs& r) {
    const uint8_t page = bda::display_page(r.al());
    bda::write8(s, bda::ACTIVE_PAGE, page);
    bda::write16(s, bda::VIDEO_PAGE_START,
                 static_cast<uint16_t>(bda::read16(s, bda::VIDEO_PAGE_SIZE) * page));
}

// AH=06h (up) and AH=07h (down): AL rows (0, or more than the area has, blanks it all), BH the
// attribute of the rows that come in. Text modes only; the active page.
void scroll_area(MachineState& s, const Regs& r, ScrollDirection direction) {
    if (!text_mode_now(s)) return;
    const bool up = direction == ScrollDirection::Up;
    const uint16_t columns = text_columns(s);
    const uint16_t rows = text_rows(s);
    ScrollArea a;
    a.top = r.ch();
    a.left = r.cl();
    a.bottom = static_cast<uint8_t>(std::min<uint16_t>(r.dh(), rows - 1));
    a.right = static_cast<uint8_t>(std::min<uint16_t>(r.dl(), columns - 1));
    if (a.top > a.bottom || a.left > a.right) return;
    const uint8_t page = bda::read8(s, bda::ACTIVE_PAGE);
    const int height = a.bottom - a.top + 1;
    const int lines = (r.al() == 0 || r.al() >= height) ? height : r.al();
    for (int i = 0; i < height - lines; ++i) {
        if (up) {
            move_row_part(s, page, a, static_cast<uint8_t>(a.top + i),
                          static_cast<uint8_t>(a.top + i + lines));
        } else {
            move_row_part(s, page, a, static_cast<uint8_t>(a.bottom - i),
                          static_cast<uint8_t>(a.bottom - i - lines));
        }
    }
    for (int i = 0; i < lines; ++i) {
        const int row = up ? a.bottom - i : a.top + i;
        blank_row_part(s, page, a, static_cast<uint8_t>(row), r.bh());
    }
}

// AL, AH the character and attribute at the cursor of page BH.
void read_cell(const MachineState& s, Regs& r) {
    if (!adapter_has_display(s.config.adapter)) {
        r.set_al(ABSENT_MEMORY);
        r.set_ah(ABSENT_MEMORY);
        return;
    }
    if (!text_mode_now(s)) return;
    const uint32_t at = page_cursor_address(s, bda::display_page(r.bh()));
    r.set_al(s.memory[at]);
    r.set_ah(s.memory[at + 1]);
}

// AH=09h (character AL and attribute BL) and AH=0Ah (character only): CX copies from the
// cursor of page BH on, which stays where it is; the copies go on along the rows up to the
// page's end.
void write_cells(MachineState& s, const Regs& r, bool with_attribute) {
    if (!text_mode_now(s)) return;
    const uint8_t page = bda::display_page(r.bh());
    const uint32_t first = page_cursor_address(s, page);
    const uint32_t page_end =
        cell_address(s, page, 0, 0) + uint32_t{text_columns(s)} * text_rows(s) * CELL_BYTES;
    for (uint32_t i = 0, at = first; i < r.cx && at < page_end; ++i, at += CELL_BYTES) {
        s.memory[at] = r.al();
        if (with_attribute) s.memory[at + 1] = r.bl();
    }
}

// The character at the cursor of the active page, which then moves on; BEL, BS, CR and LF act,
// and a line end on the last row scrolls the page up in the attribute of that row's first cell.
// Without a display the characters go to the teleprinter instead.
void teletype(MachineState& s, uint8_t ch) {
    if (ch == BEL) {
        beep(s);
        return;
    }
    if (!adapter_has_display(s.config.adapter)) {
        teleprinter_print(s, ch);
        return;
    }
    const uint8_t page = bda::read8(s, bda::ACTIVE_PAGE);
    const uint16_t position = bda::cursor_position(page);
    uint8_t column = bda::read8(s, position), row = bda::read8(s, position + 1);
    const uint16_t columns = text_columns(s);
    const auto last_row = static_cast<uint8_t>(text_rows(s) - 1);
    switch (ch) {
        case BS:
            if (column > 0) --column;
            break;
        case CR:
            column = 0;
            break;
        case LF:
            ++row;
            break;
        default:
            if (current_video_mode(s).value_or(VideoMode{}).text)
                s.memory[cell_address(s, page, row, column)] = ch;
            if (++column >= columns) {
                column = 0;
                ++row;
            }
            break;
    }
    if (row > last_row) {
        row = last_row;
        scroll_up_one(s, page, last_row, s.memory[cell_address(s, page, last_row, 0) + 1]);
    }
    bda::write8(s, position, column);
    bda::write8(s, position + 1, row);
}

}  // namespace platform
