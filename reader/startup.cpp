/*
 * Brings the reader up under DOS, then drives it for the rest of the run from one ReaderState that
 * every function here takes by reference. Start-up goes in a fixed order: DOS version and
 * environment, the check of the carried data, memory sizing, video, page index, and last the
 * starting page and colours. After that run_reader alternates between showing a page and
 * main_loop, whose key and click handlers answer with a Continuation that says how much must be
 * redone. Control never comes back to the caller: the run ends through a DOS call that terminates
 * the program.
 */
#include "reader/startup.h"

#include <algorithm>
#include <cstdlib>

#include "platform/dos/dos_functions.h"
#include "platform/dos/psp_layout.h"
#include "platform/machine/interrupts.h"
#include "platform/machine/regs.h"
#include "reader/carried_data.h"
#include "reader/messages.h"
#include "reader/mouse.h"
#include "reader/navigation.h"
#include "reader/page_display.h"
#include "reader/screen.h"
#include "reader/search.h"

namespace reader {

namespace {

using platform::INT_DOS;
using platform::INT_TERMINATE;
using platform::INT_VIDEO;

constexpr uint16_t VIDEO_SET_MODE = 0x0000;  // AH=00h, AL=mode
constexpr uint8_t MIN_DOS_MAJOR = 2;
constexpr char DOS_STRING_END = '$';

// Program segment prefix fields.
// The command tail area, which the reader never reads: where its DOS messages are put.
constexpr uint16_t PSP_MESSAGE_BUFFER = platform::psp::COMMAND_TAIL;
constexpr std::size_t PSP_MESSAGE_BUFFER_BYTES = platform::psp::COMMAND_TAIL_BYTES;

// DOS keeps an environment within 32 KB; a walk never goes further.
constexpr uint16_t ENVIRONMENT_LIMIT_BYTES = 0x8000;
constexpr char COMSPEC_PREFIX[] = "COMSPEC=";
constexpr uint16_t COMSPEC_PREFIX_LENGTH = sizeof(COMSPEC_PREFIX) - 1;

// sizeof counts the closing NUL, and the strict comparison keeps one more byte for the '$', so
// print_dos_string never has to cut either message.
static_assert(sizeof(INSUFFICIENT_MEMORY_MESSAGE) < PSP_MESSAGE_BUFFER_BYTES);
static_assert(sizeof(DAMAGED_HYPERTEXT_MESSAGE) < PSP_MESSAGE_BUFFER_BYTES);

// The meaning of code depends on the table that holds the entry: 51h is the letter Q in
// ASCII_KEY_TABLE but PgDn in SCAN_KEY_TABLE, so the two tables cannot be merged.
struct KeyTableEntry {
    uint8_t code;
    KeyHandler handler;
};

// Keys with a character code, looked up by it.
constexpr KeyTableEntry ASCII_KEY_TABLE[] = {
    {0x1B, go_back},       // Esc (and the right mouse button)
    {0x0D, press_button},  // Enter
    {0x51, quit_reader},   // Q
    {0x71, quit_reader},   // q
};

// Keys whose character code is 0, looked up by scan code.
constexpr KeyTableEntry SCAN_KEY_TABLE[] = {
    {0x3B, on_help_key},              // F1
    {0x3C, on_summary_key},           // F2 (and the middle mouse button)
    {0x3D, on_search_key},            // F3
    {0x3E, on_search_next_key},       // F4
    {0x3F, on_colour_reset_key},      // F5
    {0x40, on_foreground_shift_key},  // F6
    {0x41, on_background_shift_key},  // F7
    {0x42, on_intensity_key},         // F8
    {0x48, select_previous_button},   // Up
    {0x50, select_next_button},       // Down
    {0x4B, select_previous_button},   // Left
    {0x4D, select_next_button},       // Right
    {0x47, select_first_button},      // Home
    {0x4F, select_last_button},       // End
    {0x49, on_page_up_key},           // PgUp
    {0x51, on_page_down_key},         // PgDn
};

// The first entry with the code wins; nullptr tells main_loop to drop the key and read on.
template <std::size_t N>
KeyHandler find_key_handler(const KeyTableEntry (&table)[N], uint8_t code) {
    for (const KeyTableEntry& entry : table) {
        if (entry.code == code) return entry.handler;
    }
    return nullptr;
}

// The scan code of a key with a character is never looked at: keypad digits are not arrows.
KeyHandler find_key_handler(const KeyInput& input) {
    if (input.character() != 0) return find_key_handler(ASCII_KEY_TABLE, input.character());
    return find_key_handler(SCAN_KEY_TABLE, input.scan_code());
}

[[noreturn]] void exit_with_code(ReaderState& state, uint8_t code) {
    platform::Regs r;
    r.ax = platform::dos_ax(platform::DOS_EXIT, code);
    state.pc.intr(INT_DOS, r);
    std::abort();  // INT 21h AH=4Ch does not come back
}

// The end for a DOS without AH=4Ch: the terminate interrupt, as at offset 0 of the PSP.
[[noreturn]] void terminate_silently(ReaderState& state) {
    platform::Regs r;
    state.pc.intr(INT_TERMINATE, r);
    std::abort();  // INT 20h does not come back
}

// The '=' belongs to the prefix and the comparison is case-sensitive, so a variable whose name
// merely begins with COMSPEC does not match.
bool comspec_at(const ReaderState& state, uint16_t segment, uint16_t at) {
    for (uint16_t i = 0; i < COMSPEC_PREFIX_LENGTH; ++i) {
        if (state.pc.read8(segment, static_cast<uint16_t>(at + i)) !=
            static_cast<uint8_t>(COMSPEC_PREFIX[i])) {
            return false;
        }
    }
    return true;
}

// Walks the NUL-terminated strings of the environment until the empty one that ends it. With "A=1"
// first and COMSPEC second, at goes from 0 to the NUL at 3, then to 4, and the value starts at 4 +
// 8 = 12. The pointer kept leads into the environment itself, and comspec_value means something
// only while comspec_found is 1.
void find_comspec(ReaderState& state, uint16_t environment) {
    state.comspec_found = 0;
    uint16_t at = 0;
    while (at < ENVIRONMENT_LIMIT_BYTES && state.pc.read8(environment, at) != 0) {
        if (comspec_at(state, environment, at)) {
            state.comspec_value =
                FarPtr{static_cast<uint16_t>(at + COMSPEC_PREFIX_LENGTH), environment};
            state.comspec_found = 1;
            return;
        }
        // The limit is tested here too, so a string without a NUL stops at 8000h and the outer
        // loop then ends.
        while (at < ENVIRONMENT_LIMIT_BYTES && state.pc.read8(environment, at) != 0)
            ++at;
        ++at;  // past the string's NUL
    }
}

void load_hypertext_header(ReaderState& state) {
    const HypertextHeader h = read_hypertext_header(state.pc, state.image_segment);
    state.page_count = h.page_count;
    state.table_count = h.table_count;
    state.page_text_segment = h.page_text_segment;
    state.page_index_segment = h.page_index_segment;
    state.table_area_segment = h.table_area_segment;
    state.history_segment = h.history_segment;
}

// The cases run from most work to least and fall through on purpose: a new page is loaded, shown
// and then waited on, while MainLoop leaves the screen as it is.
void run_reader(ReaderState& state, Continuation next) {
    for (;;) {
        switch (next) {
            case Continuation::LoadAndShowPage:
                load_current_page(state);
                [[fallthrough]];
            case Continuation::ShowPageAndLoop:
                show_page(state);
                highlight_current_button(state);
                [[fallthrough]];
            case Continuation::MainLoop:
                next = main_loop(state);
                break;
        }
    }
}

}  // namespace

void reader_main(Pc& pc) {
    ReaderState state{pc};
    // At entry DS and ES hold the program segment prefix; the load image follows it.
    state.psp_segment = pc.program().psp_segment;
    state.image_segment = pc.program().image_segment;
    // init_memory comes first because it may end the program before the video is touched, and
    // because it fills in the segments and page_count that the later steps rely on.
    init_memory(state);
    init_video(state);
    build_page_index(state);
    init_reader_state(state);
    run_reader(state, Continuation::LoadAndShowPage);
}

// DOS prints from DS:DX up to a '$', so the text is first copied into the PSP, over the command
// tail. A '$' inside the text would end the output early.
void print_dos_string(ReaderState& state, const char* text, std::size_t length) {
    length = std::min(length, PSP_MESSAGE_BUFFER_BYTES - 1);
    uint16_t at = PSP_MESSAGE_BUFFER;
    for (std::size_t i = 0; i < length; ++i, ++at) {
        state.pc.write8(state.psp_segment, at, static_cast<uint8_t>(text[i]));
    }
    state.pc.write8(state.psp_segment, at, DOS_STRING_END);
    platform::Regs r;
    r.ax = platform::dos_ax(platform::DOS_PRINT_STRING);
    r.ds = state.psp_segment;
    r.dx = PSP_MESSAGE_BUFFER;
    state.pc.intr(INT_DOS, r);
}

void check_dos_and_find_comspec(ReaderState& state) {
    platform::Regs r;
    r.ax = platform::dos_ax(platform::DOS_GET_VERSION);
    state.pc.intr(INT_DOS, r);
    // DOS 1.x answers 0 in AL. This test precedes the other calls because the resize and the exit
    // with a code exist only from DOS 2 on.
    if (r.al() < MIN_DOS_MAJOR) terminate_silently(state);

    const uint16_t environment = state.pc.read16(state.psp_segment, platform::psp::ENVIRONMENT);
    state.exec_block.environment_segment = environment;
    state.exec_block.fcb1_pointer = FarPtr{platform::psp::FCB1, state.psp_segment};
    state.exec_block.fcb2_pointer = FarPtr{platform::psp::FCB2, state.psp_segment};
    find_comspec(state, environment);
}

void init_memory(ReaderState& state) {
    check_dos_and_find_comspec(state);
    state.memory_ready = 0;
    // The carried data must pass its check before the header is read, since the segments and
    // counts taken from it steer all that follows.
    if (!check_carried_data(state.pc)) refuse_damaged_hypertext(state);
    load_hypertext_header(state);

    const uint16_t top = state.pc.read16(state.psp_segment, platform::psp::MEMORY_TOP);
    // Equality is refused as well: the history would not have a single paragraph.
    if (top <= state.history_segment) {
        // The stored text's NUL goes out with it, as the screen writer's terminator.
        print_dos_string(state, INSUFFICIENT_MEMORY_MESSAGE, sizeof(INSUFFICIENT_MEMORY_MESSAGE));
        exit_to_dos(state);
    }
    const uint16_t free_paragraphs = static_cast<uint16_t>(top - state.history_segment);
    // The history takes one 16-byte paragraph per page, four entries each, up to 80h paragraphs.
    // With 30 pages and ample memory n is 30, giving 120 entries in 480 bytes. As n never exceeds
    // free_paragraphs, top - end below cannot wrap.
    const uint16_t n = std::min({state.page_count, HISTORY_PAGE_LIMIT, free_paragraphs});
    state.history_capacity = static_cast<uint16_t>(HISTORY_ENTRIES_PER_PAGE * n);
    state.pc.write16(state.image_segment, IMAGE_OFFSET_HISTORY_CAPACITY, state.history_capacity);

    const uint16_t end = static_cast<uint16_t>(state.history_segment + n);
    // With less than this to spare the program keeps its whole block and memory_ready stays 0.
    if (static_cast<uint16_t>(top - end) < MIN_FREE_PARAGRAPHS) return;
    platform::Regs r;
    r.ax = platform::dos_ax(platform::DOS_RESIZE);
    r.es = state.psp_segment;
    // The new size counts from the PSP, where the block begins: a PSP at 1000h and an end at 3000h
    // keep 2000h paragraphs.
    r.bx = static_cast<uint16_t>(end - state.psp_segment);
    state.pc.intr(INT_DOS, r);
    if (!r.carry) state.memory_ready = 1;
}

void init_reader_state(ReaderState& state) {
    init_mouse(state);
    state.intensity_toggle = 0;
    state.colour_shift = 0;
    state.history_count = 0;
    state.current_page = 1;
    state.current_button = 1;
    state.summary_page = 1;
    state.retrace_wait = 1;
    const TableAreaHeader t = read_table_area_header(state);
    // A page number outside 1 to page_count leaves the default of page 1 in place: in a hypertext
    // of 10 pages, both 0 and 12 start at page 1.
    if (t.start_page != 0 && t.start_page <= state.page_count) state.current_page = t.start_page;
    if (t.summary_page != 0 && t.summary_page <= state.page_count) {
        state.summary_page = t.summary_page;
    }
    state.record_count = t.record_count;
}

// Follows current_page through the index to its text and button table, so current_page must be
// valid beforehand. current_button changes only when the page has no button; otherwise the choice
// made earlier stands.
void load_current_page(ReaderState& state) {
    const PageIndexEntry entry = read_page_index_entry(state, state.current_page);
    state.page_text = entry.text_pointer;
    state.page_table = entry.table_pointer;
    const ButtonTableHeader table = read_button_table_header(state.pc, state.page_table);
    state.button_count = table.button_count;
    if (state.button_count == 0) state.current_button = 0;
    state.body_attribute = table.body_attribute;
    state.title_attribute = table.title_attribute;
    state.scroll_flags = table.scroll_flags;
    state.help_attribute = table.help_attribute;
}

// Reads inputs until one has a handler; keys found in neither table are ignored in silence.
Continuation main_loop(ReaderState& state) {
    for (;;) {
        const KeyInput input = read_input(state);
        // A click is settled before the key tables are consulted, so its input is never looked up
        // as a key.
        if (input.click) return handle_click(state);
        if (const KeyHandler handler = find_key_handler(input)) return handler(state);
    }
}

// Returns Continuation only to fit the key tables; it never returns. The screen goes back to the
// video mode held in start_video_mode.
Continuation quit_reader(ReaderState& state) {
    reset_mouse(state);
    platform::Regs r;
    r.ax = static_cast<uint16_t>(VIDEO_SET_MODE | state.start_video_mode);
    state.pc.intr(INT_VIDEO, r);
    exit_to_dos(state);
}

void exit_to_dos(ReaderState& state) {
    exit_with_code(state, EXIT_OK);
}

// Unlike the message for insufficient memory, this one is printed without its NUL, and the program
// ends with code 1 instead of 0, which a batch file can test.
void refuse_damaged_hypertext(ReaderState& state) {
    print_dos_string(state, DAMAGED_HYPERTEXT_MESSAGE, sizeof(DAMAGED_HYPERTEXT_MESSAGE) - 1);
    exit_with_code(state, EXIT_DAMAGED_HYPERTEXT);
}

}  // namespace reader
