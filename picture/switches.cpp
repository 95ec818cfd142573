/*
 * Walks the command tail that DOS leaves in the program segment prefix and records the requested
 * adapter in the state. At a '/' or '?' four characters are compared with the table, in either
 * case of letters, and the match picks an adapter, sets a flag, or prints a text and ends the
 * program. A later adapter switch overrides an earlier one. The picture's header must be read
 * beforehand, because the chipset switches depend on its bits per pixel.
 */
#include "picture/switches.h"

#include <cstring>

#include "picture/dos_calls.h"
#include "picture/messages.h"
#include "platform/dos/dos_functions.h"
#include "platform/machine/interrupts.h"
#include "platform/machine/regs.h"

namespace picture {

namespace {

constexpr uint16_t COMMAND_TAIL = 0x80;
constexpr uint8_t TAIL_END = 0x0D;
constexpr int TAIL_CAPACITY = 127;

// The values are positions in SWITCH_TABLE, so both must keep the same order: Ati is 7, and "/ATI"
// starts at 7 * 4 = 28. None is not a table entry and is never compared.
enum class Switch : uint8_t { Cga, Ega, Vga, Her, Ver, Dis, Par, Ati, Tng, Tri, None };

// The entries of SWITCH_TABLE in the order they are compared: the last two reversed.
constexpr Switch COMPARE_ORDER[] = {Switch::Cga, Switch::Ega, Switch::Vga, Switch::Her,
                                    Switch::Ver, Switch::Dis, Switch::Par, Switch::Ati,
                                    Switch::Tri, Switch::Tng};

char upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

Switch match_switch(const char* chars) {
    for (const Switch s : COMPARE_ORDER) {
        const char* entry = SWITCH_TABLE + static_cast<int>(s) * SWITCH_CHARS;
        bool same = true;
        for (int k = 0; k < SWITCH_CHARS && same; ++k)
            same = upper(chars[k]) == upper(entry[k]);
        if (same) return s;
    }
    return Switch::None;
}

// Sets both fields together, so that "/VGA" after a chipset switch also clears banked_mode.
void choose_adapter(PictureState& state, DisplayAdapter adapter) {
    state.display_adapter = adapter;
    state.banked_mode = is_super_vga(adapter) ? FLAG_SET : 0;
}

// A chipset is used only for pictures of more than 4 bits; others go to the VGA.
void choose_chipset(PictureState& state, DisplayAdapter chipset) {
    choose_adapter(state, state.header.bits_per_pixel > 4 ? chipset : ADAPTER_VGA);
}

uint16_t psp_segment(platform::Pc& pc) {
    platform::Regs r;
    r.set_ah(platform::DOS_GET_PSP);
    pc.intr(platform::INT_DOS, r);
    return r.bx;
}

}  // namespace

void parse_switches(platform::Pc& pc, PictureState& state) {
    state.display_adapter = ADAPTER_NONE;
    const uint16_t psp = psp_segment(pc);
    const int n = pc.read8(psp, COMMAND_TAIL);
    state.tail_chars_left = static_cast<int16_t>(n);
    if (n == 0) return;
    // The characters and, past the tail's end, carriage returns, which match no entry.
    char tail[TAIL_CAPACITY + SWITCH_CHARS];
    std::memset(tail, TAIL_END, sizeof tail);
    // The length byte can hold up to 255, so the copy stops at the buffer's capacity, as does the
    // walk below.
    for (int i = 0; i < n && i < TAIL_CAPACITY; ++i)
        tail[i] = static_cast<char>(pc.read8(psp, static_cast<uint16_t>(COMMAND_TAIL + 1 + i)));
    int at = 0;
    while (state.tail_chars_left > 0 && at < TAIL_CAPACITY) {
        const char c = tail[at];
        if (c != '/' && c != '?') {
            ++at;
            --state.tail_chars_left;
            continue;
        }
        // Four characters are used up whether or not an entry matches. The count may go below
        // zero, which also ends the loop: a final "/X" takes it from 2 to -2.
        state.tail_chars_left = static_cast<int16_t>(state.tail_chars_left - SWITCH_CHARS);
        switch (match_switch(&tail[at])) {
            case Switch::Cga:
                choose_adapter(state, ADAPTER_CGA);
                break;
            case Switch::Ega:
                choose_adapter(state, ADAPTER_EGA);
                break;
            case Switch::Vga:
                choose_adapter(state, ADAPTER_VGA);
                break;
            case Switch::Her:
                choose_adapter(state, ADAPTER_HERCULES);
                break;
            case Switch::Ver:
                print_text(pc, state, VERSION_NOTICE);
                exit_program(pc, EXIT_OK);
            case Switch::Dis:
                state.keep_graphics = FLAG_SET;
                break;
            case Switch::Par:
                choose_chipset(state, ADAPTER_PARADISE);
                break;
            case Switch::Ati:
                choose_chipset(state, ADAPTER_ATI);
                break;
            case Switch::Tri:
                choose_chipset(state, ADAPTER_TRIDENT);
                break;
            case Switch::Tng:
                choose_chipset(state, ADAPTER_TSENG);
                break;
            case Switch::None:
                // The table's entries start with '/', so a '?' ends up here. An unknown '/' is
                // passed over together with the three characters after it.
                if (c == '?') {
                    print_text(pc, state, USAGE_TEXT);
                    print_text(pc, state, VERSION_NOTICE);
                    exit_program(pc, EXIT_OK);
                }
                break;
        }
        at += SWITCH_CHARS;
    }
}

}  // namespace picture
