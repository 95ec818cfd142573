/*
 * Turns the bytes a terminal sends into key, Break, mouse and device-attribute events.
 * InputDecoder gathers bytes in pending_, and decode_pending offers the unread tail to parse_input
 * again and again. Each call judges one item at the front and answers Accepted or Rejected with
 * the bytes to consume, or NeedMore to leave them in place. The parse functions keep no state: the
 * held mouse buttons and the news that input has paused come in as arguments. A lone ESC may be a
 * key or the start of a sequence, so timeout() has to be called after a pause before next() can
 * deliver it.
 */
#include "platform/frontend/terminal/input_decoder.h"

#include <algorithm>
#include <array>

#include "platform/bios/key_names.h"
#include "platform/codepage/cp437.h"

namespace platform::terminal {

namespace {

constexpr uint8_t CTRL_C = 0x03;
constexpr uint8_t BACKSPACE = 0x08;
constexpr uint8_t TAB = 0x09;
constexpr uint8_t LINE_FEED = 0x0A;
constexpr uint8_t CARRIAGE_RETURN = 0x0D;
constexpr uint8_t ESC = 0x1B;
constexpr uint8_t DEL = 0x7F;
constexpr uint8_t ASCII_LIMIT = 0x80;
constexpr uint16_t CTRL_C_KEY = 0x2E03;  // reported as Break: Ctrl-C is the terminal's Ctrl-Break

constexpr char CSI_INTRODUCER = '[';
constexpr char SS3_INTRODUCER = 'O';
constexpr size_t INTRODUCER_LENGTH = 2;  // ESC and [ or O

// ESC [ [ A to ESC [ [ E: F1-F5 of the Linux console.
constexpr char LINUX_FUNCTION_PREFIX = '[';
constexpr size_t LINUX_FUNCTION_LENGTH = 4;
constexpr char LINUX_FIRST_FUNCTION = 'A';
constexpr char LINUX_LAST_FUNCTION = 'E';

// Bytes of a control sequence after its introducer: parameters, then intermediates, then one
// final byte. A parameter string that starts with 3Ch-3Fh is private (the SGR mouse's '<').
constexpr uint8_t PARAMETER_FIRST = 0x30;
constexpr uint8_t PARAMETER_LAST = 0x3F;
constexpr uint8_t PRIVATE_FIRST = 0x3C;
constexpr uint8_t INTERMEDIATE_FIRST = 0x20;
constexpr uint8_t INTERMEDIATE_LAST = 0x2F;
constexpr uint8_t FINAL_FIRST = 0x40;
constexpr uint8_t FINAL_LAST = 0x7E;
constexpr char PARAMETER_SEPARATOR = ';';
constexpr char SUBPARAMETER_SEPARATOR = ':';
// The longest forms read through Sequence use three fields, so a fifth field marks the sequence as
// malformed.
constexpr size_t MAX_PARAMETERS = 4;
// Applied after every digit, so the largest intermediate value is 65535 * 10 + 9, far below the
// range of uint32_t.
constexpr uint32_t PARAMETER_LIMIT = 0xFFFF;
constexpr uint32_t DECIMAL_BASE = 10;

// The xterm modifier parameter is 1 plus a bit mask of the keys held.
constexpr uint32_t MODIFIER_BASE = 1;
constexpr uint32_t MODIFIER_SHIFT = 1;
constexpr uint32_t MODIFIER_ALT = 2;
constexpr uint32_t MODIFIER_CTRL = 4;
constexpr uint32_t MODIFIER_META = 8;

// ESC [ 27 ; modifiers ; character ~ : xterm's form for keys that have no sequence of their own.
constexpr uint32_t MODIFY_OTHER_KEYS = 27;

// The button byte of the X10 and SGR mouse reports.
constexpr uint32_t MOUSE_BUTTON_MASK = 0x03;  // 0 left, 1 middle, 2 right, 3 none
constexpr uint32_t MOUSE_MOTION_FLAG = 32;
constexpr uint32_t MOUSE_WHEEL_FLAG = 64;
constexpr uint32_t MOUSE_EXTRA_BUTTON_FLAG = 128;
// Indexed by the low two bits of the button byte. The 0 at index 3 is tested below as "no button
// named".
constexpr std::array<uint8_t, 4> MOUSE_BUTTON_BITS = {MOUSE_LEFT, MOUSE_MIDDLE, MOUSE_RIGHT, 0};
constexpr char SGR_MOUSE_MARKER = '<';
// The device attributes answer, ESC [ ? 62 ; 4 ; 22 c: the terminal's class, then what it
// has; 4 is sixel graphics.
constexpr char DEC_PRIVATE_MARKER = '?';
constexpr char DEVICE_ATTRIBUTES_FINAL = 'c';
constexpr uint32_t DEVICE_ATTRIBUTE_SIXEL = 4;
constexpr char SGR_PRESS_FINAL = 'M';
constexpr char SGR_RELEASE_FINAL = 'm';
constexpr size_t SGR_MOUSE_PARAMETERS = 3;
// ESC [ M and three bytes (button, column, row), each offset by 32.
constexpr char X10_MOUSE_PREFIX = 'M';
constexpr size_t X10_MOUSE_LENGTH = 6;
constexpr uint8_t X10_OFFSET = 32;
// The largest value that cell_of can return in its uint16_t.
constexpr uint32_t LARGEST_CELL = 0xFFFF;

// One scanned control sequence. scan_sequence fills it in, and the interpret functions read it
// without going back to the bytes.
struct Sequence {
    char private_marker = 0;
    bool has_intermediate = false;
    // A malformed sequence is still scanned to its final byte, so that it is dropped whole and its
    // tail is not taken for typed characters.
    bool malformed = false;
    std::array<uint32_t, MAX_PARAMETERS> parameters{};
    // Empty fields count: "1;" gives 2, with the second reading as 0. A sequence without
    // parameters leaves it at 0.
    size_t parameter_count = 0;
    char final_byte = 0;
    // Counted from the ESC and including the final byte. When the scan breaks off, it is the index
    // of the offending byte, which stays unread.
    size_t length = 0;

    // An absent parameter reads as 0.
    uint32_t parameter(size_t i) const { return i < parameter_count ? parameters[i] : 0; }
};

// ESC [ n ~ (and rxvt's ^ $ @ forms): the VT220 editing and function keys. rxvt and the Linux
// console give Shift+F3 to Shift+F10 the numbers of F13 to F20.
struct TildeKey {
    uint32_t number;
    NamedKey key;
    // Shift is implied by the number itself; tilde_key adds it to whatever modifiers the sequence
    // carries.
    bool shifted;
};
constexpr std::array<TildeKey, 28> TILDE_KEYS = {{
    {1, NamedKey::Home, false}, {2, NamedKey::Ins, false},  {3, NamedKey::Del, false},
    {4, NamedKey::End, false},  {5, NamedKey::PgUp, false}, {6, NamedKey::PgDn, false},
    {7, NamedKey::Home, false}, {8, NamedKey::End, false},  {11, NamedKey::F1, false},
    {12, NamedKey::F2, false},  {13, NamedKey::F3, false},  {14, NamedKey::F4, false},
    {15, NamedKey::F5, false},  {17, NamedKey::F6, false},  {18, NamedKey::F7, false},
    {19, NamedKey::F8, false},  {20, NamedKey::F9, false},  {21, NamedKey::F10, false},
    {23, NamedKey::F11, false}, {24, NamedKey::F12, false}, {25, NamedKey::F3, true},
    {26, NamedKey::F4, true},   {28, NamedKey::F5, true},   {29, NamedKey::F6, true},
    {31, NamedKey::F7, true},   {32, NamedKey::F8, true},   {33, NamedKey::F9, true},
    {34, NamedKey::F10, true},
}};

// ESC O x in keypad application mode: the keypad keys with Num Lock on.
struct KeypadKey {
    char final_byte;
    // Scan code in the high byte, character in the low one: 4737h is scan code 47h with '7' (37h).
    uint16_t key_code;
};
constexpr std::array<KeypadKey, 16> KEYPAD_KEYS = {{
    {'M', 0x1C0D},  // Enter
    {'j', 0x372A},  // *
    {'k', 0x4E2B},  // +
    {'m', 0x4A2D},  // -
    {'n', 0x532E},  // .
    {'o', 0x352F},  // /
    {'p', 0x5230},
    {'q', 0x4F31},
    {'r', 0x5032},
    {'s', 0x5133},
    {'t', 0x4B34},
    {'u', 0x4C35},
    {'v', 0x4D36},
    {'w', 0x4737},
    {'x', 0x4838},
    {'y', 0x4939},
}};

// rxvt's arrows: ESC [ a-d with Shift, ESC O a-d with Ctrl.
constexpr char RXVT_ARROW_FIRST = 'a';
constexpr char RXVT_ARROW_LAST = 'd';
constexpr char RXVT_CTRL_FINAL = '^';
constexpr char RXVT_SHIFT_FINAL = '$';
constexpr char RXVT_CTRL_SHIFT_FINAL = '@';
constexpr char VT_TILDE_FINAL = '~';
constexpr char CSI_U_FINAL = 'u';
constexpr char BACK_TAB_FINAL = 'Z';

ParseResult accept(size_t length, DecodedEvent event) {
    return {ParseStatus::Accepted, length, event};
}
// Consumes bytes without an event. The length must not be 0, or decode_pending would look at the
// same bytes for ever.
ParseResult reject(size_t length) {
    return {ParseStatus::Rejected, length, {}};
}
// Callers rely on a default ParseResult having the status NeedMore.
ParseResult need_more() {
    return {};
}

// Key codes found by lookup pass through here, so 2E03h becomes Break whichever sequence it came
// from, not only for the raw byte 03h.
DecodedEvent key_event(uint16_t key_code) {
    if (key_code == CTRL_C_KEY) return {DecodedEvent::Break, 0, {}};
    return {DecodedEvent::Key, key_code, {}};
}

// A combination without a key code is consumed silently with its whole sequence, so none of its
// bytes turn up as typed characters.
ParseResult accept_key(size_t length, std::optional<uint16_t> key_code) {
    if (!key_code) return reject(length);
    return accept(length, key_event(*key_code));
}

uint16_t plain_key(NamedKey key) {
    return named_key_code(key).value_or(0);
}

// The union of both sets: a modifier implied by a final byte adds to those in the parameter and
// never clears one.
KeyModifiers combined(KeyModifiers a, KeyModifiers b) {
    return {a.shift || b.shift, a.ctrl || b.ctrl, a.alt || b.alt};
}

// 0 (absent) and 1 both mean no modifier, and returning early for them keeps 0 - 1 from wrapping
// round. For 6 the mask is 5, Shift and Ctrl. Meta counts as Alt, so 9 gives Alt as 3 does.
KeyModifiers modifiers_from(uint32_t parameter) {
    if (parameter <= MODIFIER_BASE) return {};
    const uint32_t held = parameter - MODIFIER_BASE;
    return {(held & MODIFIER_SHIFT) != 0, (held & MODIFIER_CTRL) != 0,
            (held & (MODIFIER_ALT | MODIFIER_META)) != 0};
}

bool is_final_byte(uint8_t byte) {
    return byte >= FINAL_FIRST && byte <= FINAL_LAST;
}

// A byte below 80h other than ESC, as a key on its own.
DecodedEvent plain_byte_event(uint8_t byte) {
    // Terminals differ on whether the Backspace key sends 08h or 7Fh, so both give it. A line feed
    // gives Enter just as a carriage return does.
    switch (byte) {
        case CTRL_C:
            return {DecodedEvent::Break, 0, {}};
        case CARRIAGE_RETURN:
        case LINE_FEED:
            return key_event(plain_key(NamedKey::Enter));
        case TAB:
            return key_event(plain_key(NamedKey::Tab));
        case BACKSPACE:
        case DEL:
            return key_event(plain_key(NamedKey::Backspace));
        default:
            return key_event(key_code_for_char(byte));
    }
}

// ESC followed by a key's byte: that key with Alt, as the PC gives it.
ParseResult alt_of_byte(uint8_t byte) {
    // When the byte has an Alt form, both bytes are consumed as one key. Otherwise only the ESC
    // is, as the Esc key, and the byte is decoded on the next round: ESC 03h gives Esc and then
    // Break, since Break is not a Key that could take Alt.
    const DecodedEvent plain = plain_byte_event(byte);
    std::optional<uint16_t> alt;
    if (plain.kind == DecodedEvent::Key) alt = alt_key_code(plain.key_code);
    if (!alt) return accept(1, key_event(plain_key(NamedKey::Esc)));
    return accept(INTRODUCER_LENGTH, key_event(*alt));
}

// Takes one byte of 30h-3Fh; field and in_subparameter belong to the scan in progress. For "1;5"
// the '1' goes to parameters[0], the ';' moves field to 1 and the '5' goes to parameters[1], which
// leaves a count of 2.
void add_parameter_byte(Sequence& sequence, uint8_t byte, bool first, size_t& field,
                        bool& in_subparameter) {
    // Tested before the digits, because '<' (3Ch) would otherwise be added to a value as the digit
    // 12. Such a byte is valid only directly after the introducer.
    if (byte >= PRIVATE_FIRST) {
        if (first) {
            sequence.private_marker = static_cast<char>(byte);
        } else {
            sequence.malformed = true;
        }
        return;
    }
    if (byte == PARAMETER_SEPARATOR) {
        ++field;
        in_subparameter = false;
        // No key sequence has this many: not one of ours, though still dropped whole.
        if (field >= MAX_PARAMETERS) sequence.malformed = true;
    } else if (byte == SUBPARAMETER_SEPARATOR) {
        in_subparameter = true;  // kitty's alternate keys and the like: not used
    } else if (!in_subparameter && field < MAX_PARAMETERS) {
        // Only '0' to '9' get this far, the separators and private bytes having been dealt with
        // above, so byte - '0' is 0 to 9.
        uint32_t& value = sequence.parameters[field];
        value = std::min(value * DECIMAL_BASE + (byte - '0'), PARAMETER_LIMIT);
    }
    sequence.parameter_count = std::min(field + 1, MAX_PARAMETERS);
}

// Splits the control sequence whose parameters start at bytes[start]. A byte that cannot be
// part of a sequence breaks it off before that byte.
ParseStatus scan_sequence(std::string_view bytes, size_t start, Sequence& sequence) {
    // The scan starts afresh on every call. After NeedMore nothing is remembered, as the same
    // bytes come back later with more behind them.
    size_t field = 0;
    bool in_subparameter = false;
    for (size_t i = start; i < bytes.size(); ++i) {
        const auto byte = static_cast<uint8_t>(bytes[i]);
        if (is_final_byte(byte)) {
            sequence.final_byte = static_cast<char>(byte);
            sequence.length = i + 1;
            return ParseStatus::Accepted;
        }
        if (byte >= PARAMETER_FIRST && byte <= PARAMETER_LAST) {
            // Parameters may not follow an intermediate; the scan goes on only to find where the
            // sequence ends.
            if (sequence.has_intermediate) sequence.malformed = true;
            add_parameter_byte(sequence, byte, i == start, field, in_subparameter);
        } else if (byte >= INTERMEDIATE_FIRST && byte <= INTERMEDIATE_LAST) {
            sequence.has_intermediate = true;
        } else {
            // The offending byte is left for the next round, because it may start something
            // itself: in ESC [ 1 ESC [ A the first three bytes are dropped and the rest gives Up.
            sequence.length = i;
            return ParseStatus::Rejected;
        }
    }
    return ParseStatus::NeedMore;
}

// The finals that xterm uses both after ESC [ and after ESC O.
std::optional<NamedKey> letter_final_key(char final_byte) {
    switch (final_byte) {
        case 'A':
            return NamedKey::Up;
        case 'B':
            return NamedKey::Down;
        case 'C':
            return NamedKey::Right;
        case 'D':
            return NamedKey::Left;
        case 'H':
            return NamedKey::Home;
        case 'F':
            return NamedKey::End;
        case 'P':
            return NamedKey::F1;
        case 'Q':
            return NamedKey::F2;
        case 'R':
            return NamedKey::F3;
        case 'S':
            return NamedKey::F4;
        default:
            return std::nullopt;
    }
}

// The final byte must have passed is_rxvt_arrow, or the index falls outside the array. The order
// is that of the finals A to D in letter_final_key.
NamedKey rxvt_arrow(char final_byte) {
    constexpr std::array<NamedKey, 4> ARROWS = {NamedKey::Up, NamedKey::Down, NamedKey::Right,
                                                NamedKey::Left};
    return ARROWS[static_cast<size_t>(final_byte - RXVT_ARROW_FIRST)];
}

bool is_rxvt_arrow(char final_byte) {
    return final_byte >= RXVT_ARROW_FIRST && final_byte <= RXVT_ARROW_LAST;
}

// A key given by its character (CSI u, modifyOtherKeys), with modifiers.
std::optional<uint16_t> character_key_code(uint32_t character, KeyModifiers modifiers) {
    // These characters are looked up as named keys so that the modifiers apply to the key: 13 with
    // Ctrl is Ctrl+Enter.
    switch (character) {
        case CARRIAGE_RETURN:
            return named_key_code(NamedKey::Enter, modifiers);
        case TAB:
            return named_key_code(NamedKey::Tab, modifiers);
        case ESC:
            return named_key_code(NamedKey::Esc, modifiers);
        case BACKSPACE:
        case DEL:
            return named_key_code(NamedKey::Backspace, modifiers);
        default:
            break;
    }
    if (character < ASCII_LIMIT) return char_key_code(static_cast<uint8_t>(character), modifiers);
    // Characters from 80h up need a CP437 code of 80h or more, as é (U+00E9) has with 82h. A lower
    // code is refused, since it would pass for an ASCII or control character.
    const std::optional<uint8_t> code = unicode_to_cp437(static_cast<char32_t>(character));
    if (!code || *code < ASCII_LIMIT) return std::nullopt;
    return char_key_code(*code, modifiers);
}

// The first parameter picks the key, and numbers missing from the table are dropped. ESC [ 5 ; 5 ~
// is PgUp with mask 4, so Ctrl+PgUp; ESC [ 25 ~ is F3 with the table's Shift.
ParseResult tilde_key(const Sequence& sequence, KeyModifiers modifiers) {
    for (const TildeKey& key : TILDE_KEYS) {
        if (key.number != sequence.parameter(0)) continue;
        KeyModifiers held = modifiers;
        held.shift = held.shift || key.shifted;
        return accept_key(sequence.length, named_key_code(key.key, held));
    }
    return reject(sequence.length);
}

// The common form of both mouse encodings, with the X10 offset of 32 already taken off.
struct MouseInput {
    uint32_t button_byte;
    uint32_t x;  // 1-based
    uint32_t y;  // 1-based
    // SGR states it by the final 'm'; for X10 it is derived from button code 3.
    bool release;
};

// Makes a coordinate 0-based: 1 becomes 0, and an invalid 0 also stays 0 instead of wrapping to a
// huge cell.
uint16_t cell_of(uint32_t one_based) {
    return static_cast<uint16_t>(one_based == 0 ? 0 : std::min(one_based - 1, LARGEST_CELL));
}

// The report's button state as a mouse driver keeps it: every button held, not only the one
// the report is about. Wheel turns and extra buttons mean nothing to the PC.
std::optional<MouseReport> mouse_report(const MouseInput& input, uint8_t held) {
    // No report means no event, so the held buttons stay as they were when the wheel turns.
    if ((input.button_byte & (MOUSE_WHEEL_FLAG | MOUSE_EXTRA_BUTTON_FLAG)) != 0) {
        return std::nullopt;
    }
    const uint8_t bit = MOUSE_BUTTON_BITS[input.button_byte & MOUSE_BUTTON_MASK];
    MouseReport report{cell_of(input.x), cell_of(input.y), held, MouseReport::Press};
    if (input.release) {
        report.kind = MouseReport::Release;
        // A release that names its button clears that one alone: with left and right held,
        // releasing left leaves right. One that names none clears them all.
        report.buttons = bit == 0 ? 0 : static_cast<uint8_t>(held & ~bit);
    } else if ((input.button_byte & MOUSE_MOTION_FLAG) != 0) {
        report.kind = MouseReport::Motion;  // a motion without a button: none is held any more
        // Adding the bit keeps the other held buttons, and also picks up a button whose press was
        // never reported.
        report.buttons = bit == 0 ? 0 : static_cast<uint8_t>(held | bit);
    } else if (bit == 0) {
        // A press that names no button. X10 input cannot get here, because its code 3 without
        // motion already counts as a release.
        return std::nullopt;
    } else {
        report.buttons = static_cast<uint8_t>(held | bit);
    }
    return report;
}

// The new button state leaves inside the report; decode_pending stores it and passes it back as
// held with the next one.
ParseResult accept_mouse(size_t length, const MouseInput& input, uint8_t held) {
    const std::optional<MouseReport> report = mouse_report(input, held);
    if (!report) return reject(length);
    return accept(length, {DecodedEvent::Mouse, 0, *report});
}

// ESC [ < button ; x ; y M (press, motion) or m (release): mode 1006.
ParseResult sgr_mouse(const Sequence& sequence, uint8_t held) {
    // Missing fields would read as 0 and put the pointer in the top left corner. A full report
    // such as ESC [ < 0 ; 10 ; 5 M is a left press at column 9, row 4.
    if (sequence.parameter_count < SGR_MOUSE_PARAMETERS) return reject(sequence.length);
    const MouseInput input{sequence.parameter(0), sequence.parameter(1), sequence.parameter(2),
                           sequence.final_byte == SGR_RELEASE_FINAL};
    return accept_mouse(sequence.length, input, held);
}

// ESC [ M b x y: the older encoding, whose release does not say which button.
ParseResult parse_x10_mouse(std::string_view bytes, uint8_t held, bool after_silence) {
    // The three data bytes are counted, not scanned, since their values overlap with final bytes
    // and parameters.
    if (bytes.size() < X10_MOUSE_LENGTH) {
        return after_silence ? reject(bytes.size()) : need_more();
    }
    std::array<uint32_t, 3> values{};
    for (size_t i = 0; i < values.size(); ++i) {
        const auto byte = static_cast<uint8_t>(bytes[X10_MOUSE_LENGTH - values.size() + i]);
        // A byte below the offset would wrap in the subtraction; the six bytes are dropped
        // together.
        if (byte < X10_OFFSET) return reject(X10_MOUSE_LENGTH);
        values[i] = byte - X10_OFFSET;
    }
    const uint32_t button = values[0];
    // Data bytes 20h 2Ah 25h give button 0, x 10, y 5: a left press at column 9, row 4. Code 3 is
    // a release only without the motion flag; with it, the pointer moved with no button down.
    const bool release =
        (button & MOUSE_MOTION_FLAG) == 0 && MOUSE_BUTTON_BITS[button & MOUSE_BUTTON_MASK] == 0;
    return accept_mouse(X10_MOUSE_LENGTH, {button, values[1], values[2], release}, held);
}

// Reads the text between '?' and 'c' itself, because Sequence keeps only four fields. Whole fields
// are compared: "62;4;22" sets sixel by its second field, while 24 or 42 would not.
DecodedEvent device_attributes(std::string_view list) {
    DecodedEvent event{DecodedEvent::DeviceAttributes, 0, {}};
    uint32_t value = 0;
    // Runs one step past the end so that the last field, which no separator follows, is checked
    // too.
    for (size_t i = 0; i <= list.size(); ++i) {
        if (i == list.size() || list[i] == PARAMETER_SEPARATOR) {
            event.sixel = event.sixel || value == DEVICE_ATTRIBUTE_SIXEL;
            value = 0;
        } else if (list[i] >= '0' && list[i] <= '9') {
            value = std::min(value * DECIMAL_BASE + static_cast<uint32_t>(list[i] - '0'),
                             PARAMETER_LIMIT);
        }
    }
    return event;
}

ParseResult interpret_csi(const Sequence& sequence, uint8_t held) {
    const size_t length = sequence.length;
    if (sequence.malformed || sequence.has_intermediate) return reject(length);
    if (sequence.private_marker == SGR_MOUSE_MARKER &&
        (sequence.final_byte == SGR_PRESS_FINAL || sequence.final_byte == SGR_RELEASE_FINAL)) {
        return sgr_mouse(sequence, held);
    }
    // With any other private marker the sequence is not a key, even if its final byte looks like
    // one.
    if (sequence.private_marker != 0) return reject(length);
    // All the forms below that carry modifiers have them in the second field: 1;5A, 3;5~, 27;5;9~
    // and 13;5u all mean Ctrl.
    const KeyModifiers modifiers = modifiers_from(sequence.parameter(1));
    switch (sequence.final_byte) {
        case VT_TILDE_FINAL:
            // Must come before the table lookup: here the third field is the character, so ESC [
            // 27 ; 5 ; 9 ~ is Ctrl+Tab.
            if (sequence.parameter(0) == MODIFY_OTHER_KEYS) {
                return accept_key(length, character_key_code(sequence.parameter(2), modifiers));
            }
            return tilde_key(sequence, modifiers);
        case RXVT_CTRL_FINAL:
            return tilde_key(sequence, combined(modifiers, {.ctrl = true}));
        case RXVT_SHIFT_FINAL:
            return tilde_key(sequence, combined(modifiers, {.shift = true}));
        case RXVT_CTRL_SHIFT_FINAL:
            return tilde_key(sequence, combined(modifiers, {.shift = true, .ctrl = true}));
        case CSI_U_FINAL:
            return accept_key(length, character_key_code(sequence.parameter(0), modifiers));
        case BACK_TAB_FINAL:
            // The final byte itself means Shift+Tab, so any parameters are ignored.
            return accept_key(length, named_key_code(NamedKey::Tab, {.shift = true}));
        default:
            break;
    }
    if (is_rxvt_arrow(sequence.final_byte)) {
        return accept_key(length, named_key_code(rxvt_arrow(sequence.final_byte), {.shift = true}));
    }
    if (const std::optional<NamedKey> key = letter_final_key(sequence.final_byte)) {
        return accept_key(length, named_key_code(*key, modifiers));
    }
    return reject(length);
}

ParseResult interpret_ss3(const Sequence& sequence) {
    const size_t length = sequence.length;
    if (sequence.malformed || sequence.has_intermediate || sequence.private_marker != 0) {
        return reject(length);
    }
    // Old forms put the modifier alone (ESC O 5 C) or after a 1 (ESC O 1 ; 5 C).
    KeyModifiers modifiers;
    // Taking the last field serves both forms: "5" and "1;5" each end in 5, which is Ctrl.
    if (sequence.parameter_count > 0) {
        modifiers = modifiers_from(sequence.parameter(sequence.parameter_count - 1));
    }
    if (is_rxvt_arrow(sequence.final_byte)) {
        return accept_key(length, named_key_code(rxvt_arrow(sequence.final_byte), {.ctrl = true}));
    }
    for (const KeypadKey& key : KEYPAD_KEYS) {
        // The codes are complete as they stand, so modifiers are not applied to keypad keys.
        if (key.final_byte == sequence.final_byte) return accept_key(length, key.key_code);
    }
    if (const std::optional<NamedKey> key = letter_final_key(sequence.final_byte)) {
        return accept_key(length, named_key_code(*key, modifiers));
    }
    return reject(length);
}

ParseResult parse_linux_function_key(std::string_view bytes, bool after_silence) {
    if (bytes.size() < LINUX_FUNCTION_LENGTH) {
        return after_silence ? reject(bytes.size()) : need_more();
    }
    const char final_byte = bytes[LINUX_FUNCTION_LENGTH - 1];
    if (final_byte >= LINUX_FIRST_FUNCTION && final_byte <= LINUX_LAST_FUNCTION) {
        const int number = final_byte - LINUX_FIRST_FUNCTION + 1;
        return accept_key(LINUX_FUNCTION_LENGTH, named_key_code(function_key(number)));
    }
    // A byte that could end a sequence is dropped with the other three. Anything else, such as an
    // ESC, stays unread and starts the next item.
    return reject(is_final_byte(static_cast<uint8_t>(final_byte)) ? LINUX_FUNCTION_LENGTH
                                                                  : LINUX_FUNCTION_LENGTH - 1);
}

// What becomes of a sequence that did not scan to its final byte; nothing when it did.
std::optional<ParseResult> unfinished_sequence(std::string_view bytes, bool after_silence,
                                               Sequence& sequence) {
    // After silence the unfinished bytes are dropped as a whole; they do not become Esc and typed
    // characters.
    switch (scan_sequence(bytes, INTRODUCER_LENGTH, sequence)) {
        case ParseStatus::NeedMore:
            return after_silence ? reject(bytes.size()) : need_more();
        case ParseStatus::Rejected:
            return reject(sequence.length);
        case ParseStatus::Accepted:
            break;
    }
    return std::nullopt;
}

ParseResult parse_csi(std::string_view bytes, uint8_t held, bool after_silence) {
    // ESC [ with nothing behind it is also what Alt+[ sends. Only a pause can tell the two apart.
    if (bytes.size() == INTRODUCER_LENGTH) {
        return after_silence ? alt_of_byte(CSI_INTRODUCER) : need_more();
    }
    const char third = bytes[INTRODUCER_LENGTH];
    // This form and the X10 mouse have to be caught before the general scan. Both '[' and 'M' are
    // final bytes, so the scan would end on them and leave the bytes that follow to be read as
    // typing.
    if (third == LINUX_FUNCTION_PREFIX) return parse_linux_function_key(bytes, after_silence);
    if (third == X10_MOUSE_PREFIX) return parse_x10_mouse(bytes, held, after_silence);
    Sequence sequence;
    if (const auto unfinished = unfinished_sequence(bytes, after_silence, sequence)) {
        return *unfinished;
    }
    // Has to come before interpret_csi, which rejects an answer of more than four fields as
    // malformed. The list leaves out ESC [ ? and the final byte: for ESC [ ? 62 ; 4 ; 22 c the
    // length is 11 and the list 7 characters.
    if (sequence.private_marker == DEC_PRIVATE_MARKER &&
        sequence.final_byte == DEVICE_ATTRIBUTES_FINAL && !sequence.has_intermediate) {
        // Its attributes may be many more than a key's parameters.
        const std::string_view list =
            bytes.substr(INTRODUCER_LENGTH + 1, sequence.length - INTRODUCER_LENGTH - 2);
        return accept(sequence.length, device_attributes(list));
    }
    return interpret_csi(sequence, held);
}

ParseResult parse_ss3(std::string_view bytes, bool after_silence) {
    if (bytes.size() == INTRODUCER_LENGTH) {
        // As with ESC [, a pause here means that Alt was held with the letter O.
        return after_silence ? alt_of_byte(SS3_INTRODUCER) : need_more();
    }
    Sequence sequence;
    if (const auto unfinished = unfinished_sequence(bytes, after_silence, sequence)) {
        return *unfinished;
    }
    return interpret_ss3(sequence);
}

// Declared ahead because parse_meta_escape and parse_escape call each other.
ParseResult parse_escape(std::string_view bytes, uint8_t held, bool after_silence);

// ESC ESC [ ... : rxvt's Meta in front of a key's sequence, that key with Alt.
ParseResult parse_meta_escape(std::string_view bytes, uint8_t held, bool after_silence) {
    constexpr size_t META_PREFIX_LENGTH = 1;
    // The fallback consumes the first ESC only, so the second can still begin something: ESC ESC x
    // gives Esc and then Alt+X.
    const ParseResult esc = accept(META_PREFIX_LENGTH, key_event(plain_key(NamedKey::Esc)));
    if (bytes.size() == INTRODUCER_LENGTH) return after_silence ? esc : need_more();
    const char third = bytes[INTRODUCER_LENGTH];
    if (third != CSI_INTRODUCER && third != SS3_INTRODUCER) return esc;
    // The inner bytes start at the second ESC, with [ or O behind it, so the call goes to
    // parse_csi or parse_ss3 and cannot come back here.
    ParseResult inner = parse_escape(bytes.substr(META_PREFIX_LENGTH), held, after_silence);
    if (inner.status == ParseStatus::NeedMore) return inner;
    // Counts the outer ESC again, for a rejected sequence too. ESC ESC [ A has an inner length of
    // 3 and consumes 4.
    inner.length += META_PREFIX_LENGTH;
    if (inner.status == ParseStatus::Accepted && inner.event.kind == DecodedEvent::Key) {
        // A key without an Alt form keeps the code it already had.
        inner.event.key_code = alt_key_code(inner.event.key_code).value_or(inner.event.key_code);
    }
    return inner;
}

ParseResult parse_escape(std::string_view bytes, uint8_t held, bool after_silence) {
    if (bytes.size() == 1) {
        return after_silence ? accept(1, key_event(plain_key(NamedKey::Esc))) : need_more();
    }
    const auto second = static_cast<uint8_t>(bytes[1]);
    if (second == CSI_INTRODUCER) return parse_csi(bytes, held, after_silence);
    if (second == SS3_INTRODUCER) return parse_ss3(bytes, after_silence);
    if (second == ESC) return parse_meta_escape(bytes, held, after_silence);
    if (second < ASCII_LIMIT) return alt_of_byte(second);
    // The byte begins a UTF-8 character, which the next round decodes on its own after this Esc.
    return accept(1, key_event(plain_key(NamedKey::Esc)));
}

// A character of the terminal's UTF-8: its CP437 byte, with scan code 0 for those from 80h up.
ParseResult parse_utf8_character(std::string_view bytes, bool after_silence) {
    const Utf8Step step = decode_utf8(bytes);
    switch (step.status) {
        case Utf8Status::NeedMore:
            // A character cut short by a pause is dropped, so that its bytes do not join whatever
            // is typed next.
            return after_silence ? reject(bytes.size()) : need_more();
        case Utf8Status::Rejected:
            return reject(step.length);
        case Utf8Status::Accepted:
            break;
    }
    const std::optional<uint8_t> code = unicode_to_cp437(step.code_point);
    if (!code || *code < ASCII_LIMIT) return reject(step.length);
    return accept(step.length, key_event(key_code_for_char(*code)));
}

}  // namespace

// The bytes must not be empty, as the first one is read unchecked. With after_silence set the
// answer is never NeedMore, since every branch then accepts or rejects.
ParseResult parse_input(std::string_view bytes, uint8_t held_buttons, bool after_silence) {
    const auto first = static_cast<uint8_t>(bytes[0]);
    if (first == ESC) return parse_escape(bytes, held_buttons, after_silence);
    if (first < ASCII_LIMIT) return accept(1, plain_byte_event(first));
    return parse_utf8_character(bytes, after_silence);
}

void InputDecoder::feed(uint8_t byte) {
    pending_.push_back(static_cast<char>(byte));
    decode_pending(false);
}

void InputDecoder::feed(std::string_view bytes) {
    pending_.append(bytes);
    decode_pending(false);
}

std::optional<DecodedEvent> InputDecoder::next() {
    if (events_.empty()) return std::nullopt;
    const DecodedEvent event = events_.front();
    events_.pop_front();
    return event;
}

// Settles whatever is pending and leaves pending_ empty. Without this call an Esc key would wait
// for the next byte, and a following 'x' would turn it into Alt+X.
void InputDecoder::timeout() {
    decode_pending(true);
}

void InputDecoder::decode_pending(bool after_silence) {
    // A view into pending_, which therefore must not change until the loop is done; the consumed
    // part is erased once at the end.
    const std::string_view bytes = pending_;
    size_t position = 0;
    while (position < bytes.size()) {
        const ParseResult result =
            parse_input(bytes.substr(position), held_buttons_, after_silence);
        if (result.status == ParseStatus::NeedMore) break;
        if (result.status == ParseStatus::Accepted) {
            // Stored at once, so that a second mouse report in the same batch already builds on
            // the new state.
            if (result.event.kind == DecodedEvent::Mouse)
                held_buttons_ = result.event.mouse.buttons;
            events_.push_back(result.event);
        }
        position += result.length;
    }
    pending_.erase(0, position);
}

// Decodes a complete input in one go with a decoder of its own. Unless flush_escape is set, an
// unfinished sequence or lone ESC at the end is lost with that decoder.
std::vector<DecodedEvent> decode_all(std::string_view bytes, bool flush_escape) {
    InputDecoder decoder;
    decoder.feed(bytes);
    if (flush_escape) decoder.timeout();
    std::vector<DecodedEvent> events;
    while (const std::optional<DecodedEvent> event = decoder.next())
        events.push_back(*event);
    return events;
}

}  // namespace platform::terminal
