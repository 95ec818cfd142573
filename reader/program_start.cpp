// Starting the program of a ProgramRecord by DOS load-and-execute, with the record's command
// tail, and coming back to the same page; the error screen when the start is refused.
#include "reader/program_start.h"

#include "platform/dos/dos_functions.h"
#include "platform/dos/psp_layout.h"
#include "platform/machine/interrupts.h"
#include "platform/machine/regs.h"
#include "reader/carried_data.h"
#include "reader/messages.h"
#include "reader/mouse.h"
#include "reader/screen.h"

namespace reader {

namespace {

constexpr uint16_t ERROR_NO_MEMORY = 8;
constexpr uint16_t ERROR_NO_COMSPEC = 4;
constexpr uint16_t DOS_ERROR_FILE_NOT_FOUND = 2;

constexpr uint8_t PARSE_SKIP_SEPARATORS = 0x01;

// Byte offsets of row starts: 80 cells of two bytes make 160 per row, so row 4 begins at 640.
constexpr uint16_t ROW_1 = 160, ROW_2 = 320, ROW_4 = 640;

// Who refused a start: the reader itself, or DOS with its error code.
struct Refusal {
    uint16_t code = 0;
    bool by_reader = false;
};

FarPtr image_pointer(const ReaderState& state, uint16_t image_offset) {
    return FarPtr{image_offset, state.image_segment};
}

// Only the offset moves, and it wraps at 64 KB: FFFFh plus 2 gives 0001h in the same segment.
FarPtr advance(FarPtr p, uint16_t bytes) {
    return FarPtr{static_cast<uint16_t>(p.offset + bytes), p.segment};
}

void store_far(Pc& pc, FarPtr at, FarPtr value) {
    pc.write16(at, value.offset);
    pc.write16(advance(at, 2), value.segment);
}

// The ExecParameterBlock in the reader's variables, in DOS's layout.
void store_exec_block(ReaderState& state) {
    // DOS reads this copy in memory, not state.exec_block, so it must be written after the last
    // change to those fields. One word and three far pointers, at 0, 2, 6 and 10, fill the 14
    // bytes.
    const FarPtr block = image_pointer(state, EXEC_BLOCK_IMAGE_OFFSET);
    state.pc.write16(block, state.exec_block.environment_segment);
    store_far(state.pc, advance(block, 2), state.exec_block.tail_pointer);
    store_far(state.pc, advance(block, 6), state.exec_block.fcb1_pointer);
    store_far(state.pc, advance(block, 10), state.exec_block.fcb2_pointer);
}

// INT 21h AX=2901h, skipping leading separators: where the parse stopped.
FarPtr parse_into_fcb(ReaderState& state, FarPtr text, uint16_t fcb_offset) {
    platform::Regs r;
    r.ax = platform::dos_ax(platform::DOS_PARSE_FILE_NAME, PARSE_SKIP_SEPARATORS);
    r.ds = text.segment;
    r.si = text.offset;
    r.es = state.psp_segment;
    r.di = fcb_offset;
    state.pc.intr(platform::INT_DOS, r);
    // DOS leaves DS:SI at the first character it did not parse, which lets a second call go on to
    // the next name.
    return FarPtr{r.si, r.ds};
}

// Stops at a zero byte or after limit characters and returns the offset of the next cell, so a
// message can follow directly: COMMAND.COM written from 160 ends at 182.
uint16_t write_far_text(ReaderState& state, FarPtr text, uint16_t cell_offset, uint16_t limit) {
    for (uint16_t i = 0; i < limit; ++i) {
        const uint8_t ch = state.pc.read8(advance(text, i));
        if (ch == 0) break;
        cell_offset = write_cell(state, cell_offset, ch, MESSAGE_ATTRIBUTE);
    }
    return cell_offset;
}

void show_error_screen(ReaderState& state, Refusal refusal) {
    set_text_mode(state);
    hide_cursor(state);
    switch (refusal.code & 0xFF) {
        case ERROR_NO_MEMORY:
            write_message(state, INSUFFICIENT_MEMORY_MESSAGE, ROW_1);
            break;
        case ERROR_NO_COMSPEC:
            // DOS's own code 4 (too many open files) names no interpreter: row 1 stays empty.
            if (refusal.by_reader) write_message(state, NO_COMSPEC_MESSAGE, ROW_1);
            break;
        case DOS_ERROR_FILE_NOT_FOUND: {
            // The copied name has a fixed size that caps the output; a COMSPEC path ends at its
            // zero byte.
            const FarPtr path = state.program_start.exec_path;
            const uint16_t limit =
                path == image_pointer(state, EXEC_NAME_IMAGE_OFFSET) ? PROGRAM_NAME_BYTES : 0xFFFF;
            write_message(state, NOT_IN_DIRECTORY_MESSAGE,
                          write_far_text(state, path, ROW_1, limit));
            break;
        }
        default:
            break;
    }
    write_message(state, CANNOT_RUN_MESSAGE, ROW_2);
    write_message(state, ESC_LABEL, ROW_4);
    // The mouse is set up before the wait because read_input reports its right button as Esc.
    init_mouse(state);
    wait_for_escape(state);
}

}  // namespace

void restore_cursor_shape(ReaderState& state) {
    set_cursor_shape(state, state.start_cursor_shape);
}

void prepare_screen_for_program(ReaderState& state) {
    switch (state.program_start.screen_before_run) {
        case SCREEN_AS_IS:
            break;
        case SCREEN_KEEP:
            set_cursor_position(state, 0, 0);
            restore_cursor_shape(state);
            break;
        // All other values clear the screen: the BIOS mode set blanks it and brings back a visible
        // cursor.
        default:
            set_text_mode(state);
            break;
    }
}

// Settles the path, the command tail and both FCBs, prepares the screen and then calls DOS. Every
// way out passes through init_mouse, directly or inside show_error_screen, and a new return path
// has to do the same.
void run_program(ReaderState& state, uint16_t record_number) {
    Pc& pc = state.pc;
    if (!state.memory_ready) return show_error_screen(state, {ERROR_NO_MEMORY, true});
    const auto record = find_record(state, record_number);
    if (!record) return init_mouse(state);

    ProgramStartState& start = state.program_start;
    const FarPtr exec_name = image_pointer(state, EXEC_NAME_IMAGE_OFFSET);
    for (uint16_t i = 0; i < PROGRAM_NAME_BYTES; ++i)
        pc.write8(advance(exec_name, i), pc.read8(advance(*record, i)));
    // A name that fills all PROGRAM_NAME_BYTES brings no terminator of its own, and DOS needs one.
    pc.write8(advance(exec_name, PROGRAM_NAME_BYTES), 0);
    start.exec_path = exec_name;
    start.screen_before_run = pc.read8(advance(*record, PROGRAM_SCREEN_BYTE));
    const FarPtr tail = advance(*record, RECORD_TAIL_LENGTH_OFFSET);
    state.exec_block.tail_pointer = tail;

    // An empty name selects the command interpreter from COMSPEC, which gets the record's tail as
    // its command. If the tail is empty too, the interpreter starts interactively, under a message
    // on row 1.
    if (pc.read8(exec_name) == 0) {
        if (!state.comspec_found) return show_error_screen(state, {ERROR_NO_COMSPEC, true});
        start.exec_path = state.comspec_value;
        if (pc.read8(tail) == 0) {
            set_text_mode(state);
            write_message(state, ENTER_EXIT_MESSAGE, ROW_1);
            set_cursor_position(state, 2, 0);
            // Otherwise prepare_screen_for_program could clear the message just written or move
            // the cursor above it.
            start.screen_before_run = SCREEN_AS_IS;
        }
    }

    // With the tail text "A.TXT B.TXT" the first parse stops at the blank after A.TXT, and the
    // second starts there and fills FCB2 from B.TXT.
    const FarPtr stop =
        parse_into_fcb(state, advance(*record, RECORD_TAIL_TEXT_OFFSET), platform::psp::FCB1);
    parse_into_fcb(state, stop, platform::psp::FCB2);
    prepare_screen_for_program(state);

    // The host keeps the reader's stack across the call: nothing to save and reload here.
    store_exec_block(state);
    platform::Regs r;
    r.ax = platform::dos_ax(platform::DOS_EXEC, platform::EXEC_LOAD_AND_RUN);
    r.ds = start.exec_path.segment;
    r.dx = start.exec_path.offset;
    const FarPtr block = image_pointer(state, EXEC_BLOCK_IMAGE_OFFSET);
    r.es = block.segment;
    r.bx = block.offset;
    pc.intr(platform::INT_DOS, r);
    // Carry set means that DOS refused the start and AX holds its error code.
    if (r.carry) return show_error_screen(state, {r.ax, false});
    reset_screen_after_program(state);
    init_mouse(state);
}

}  // namespace reader
