/*
 * Translates between key names, characters and the 16-bit codes that the BIOS keyboard service
 * returns, with the scan code in the high byte and the character in the low byte. Two constant
 * tables hold the facts: one for the character keys and one for the named keys. A name is resolved
 * in stages: a raw hexadecimal code, then modifier prefixes, then a named key, then a single
 * character. The modifiers finally pick one of a key's four codes, and an empty result means that
 * the name is unknown or the key gives no code in that combination.
 */
#include "platform/bios/key_names.h"

#include <array>

#include "platform/codepage/cp437.h"

namespace platform {

namespace {

constexpr uint8_t NO_SCAN_CODE = 0;
constexpr uint8_t FIRST_PRINTABLE = 0x20;
constexpr uint8_t LAST_PRINTABLE = 0x7E;
constexpr uint8_t ASCII_DEL = 0x7F;
constexpr uint8_t LAST_CONTROL = 0x1F;
constexpr uint8_t CHAR_BACKSPACE = 0x08;
constexpr uint8_t CHAR_TAB = 0x09;
constexpr uint8_t CHAR_LINE_FEED = 0x0A;
constexpr uint8_t CHAR_ENTER = 0x0D;
constexpr uint8_t CHAR_ESC = 0x1B;
constexpr uint8_t CASE_BIT = 0x20;  // lower case = upper case | 20h in ASCII
constexpr size_t RAW_PREFIX_LENGTH = 2;
constexpr size_t RAW_MAX_DIGITS = 4;
constexpr int HEX_BITS = 4;
constexpr int HEX_LETTER_BASE = 10;

// One key of the typewriter block, as the BIOS keyboard handler translates it: the character
// without and with Shift, and the whole code with Ctrl and with Alt (0: the key gives none).
struct CharKey {
    uint8_t scan_code;
    char normal;
    char shifted;
    uint16_t ctrl;
    uint16_t alt;
};

// A letter key: Ctrl gives the control character 01h-1Ah, Alt the scan code alone.
constexpr CharKey letter(uint8_t scan_code, char lower) {
    // For 'c' on scan code 2Eh this gives 'C' with Shift, 2E03h with Ctrl and 2E00h with Alt.
    return {scan_code, lower, static_cast<char>(lower - CASE_BIT),
            make_key_code(scan_code, static_cast<uint8_t>(lower - 'a' + 1)),
            make_key_code(scan_code, 0)};
}

// The table must cover every character from 20h to 7Eh, as key_code_for_char uses the search
// result without a test for null. The 47 keys with two characters and the space bar make up these
// 95.
constexpr std::array<CharKey, 48> CHAR_KEYS = {{
    {0x02, '1', '!', 0, 0x7800},
    {0x03, '2', '@', 0x0300, 0x7900},
    {0x04, '3', '#', 0, 0x7A00},
    {0x05, '4', '$', 0, 0x7B00},
    {0x06, '5', '%', 0, 0x7C00},
    {0x07, '6', '^', 0x071E, 0x7D00},
    {0x08, '7', '&', 0, 0x7E00},
    {0x09, '8', '*', 0, 0x7F00},
    {0x0A, '9', '(', 0, 0x8000},
    {0x0B, '0', ')', 0, 0x8100},
    {0x0C, '-', '_', 0x0C1F, 0x8200},
    {0x0D, '=', '+', 0, 0x8300},
    letter(0x10, 'q'),
    letter(0x11, 'w'),
    letter(0x12, 'e'),
    letter(0x13, 'r'),
    letter(0x14, 't'),
    letter(0x15, 'y'),
    letter(0x16, 'u'),
    letter(0x17, 'i'),
    letter(0x18, 'o'),
    letter(0x19, 'p'),
    {0x1A, '[', '{', 0x1A1B, 0x1A00},
    {0x1B, ']', '}', 0x1B1D, 0x1B00},
    letter(0x1E, 'a'),
    letter(0x1F, 's'),
    letter(0x20, 'd'),
    letter(0x21, 'f'),
    letter(0x22, 'g'),
    letter(0x23, 'h'),
    letter(0x24, 'j'),
    letter(0x25, 'k'),
    letter(0x26, 'l'),
    {0x27, ';', ':', 0, 0x2700},
    {0x28, '\'', '"', 0, 0x2800},
    {0x29, '`', '~', 0, 0x2900},
    {0x2B, '\\', '|', 0x2B1C, 0x2B00},
    letter(0x2C, 'z'),
    letter(0x2D, 'x'),
    letter(0x2E, 'c'),
    letter(0x2F, 'v'),
    letter(0x30, 'b'),
    letter(0x31, 'n'),
    letter(0x32, 'm'),
    {0x33, ',', '<', 0, 0x3300},
    {0x34, '.', '>', 0, 0x3400},
    {0x35, '/', '?', 0, 0x3500},
    {0x39, ' ', ' ', 0x3920, 0x3920},
}};

// The keys outside the typewriter block (and those of it with a name), with their codes plain,
// with Shift, with Ctrl and with Alt.
struct KeyCodes {
    uint16_t normal;
    uint16_t shift;
    uint16_t ctrl;
    uint16_t alt;
};

// An entry's position must equal its NamedKey value, because lookups index the table with the key.
// An empty other_name means that there is no second spelling.
struct NamedKeyEntry {
    NamedKey key;
    std::string_view name;
    std::string_view other_name;
    KeyCodes codes;
};

// F1-F10 have four runs of consecutive scan codes: plain, Shift, Ctrl, Alt.
constexpr uint8_t F1_SCAN = 0x3B;
constexpr uint8_t SHIFT_F1_SCAN = 0x54;
constexpr uint8_t CTRL_F1_SCAN = 0x5E;
constexpr uint8_t ALT_F1_SCAN = 0x68;

// F3 gives 3D00h plain, 5600h with Shift, 6000h with Ctrl and 6A00h with Alt. The runs hold ten
// codes each, so F11 and F12 are written out in the table instead.
constexpr KeyCodes function_key_codes(int number) {
    const auto scan = [number](uint8_t first) {
        return make_key_code(static_cast<uint8_t>(first + number - 1), 0);
    };
    return {scan(F1_SCAN), scan(SHIFT_F1_SCAN), scan(CTRL_F1_SCAN), scan(ALT_F1_SCAN)};
}

// In NamedKey order. The cursor keys ignore Shift, as the grey keys do through INT 16h AH=00h.
constexpr std::array<NamedKeyEntry, 27> NAMED_KEYS = {{
    {NamedKey::Esc, "Esc", "Escape", {0x011B, 0x011B, 0x011B, 0x0100}},
    {NamedKey::Enter, "Enter", "Return", {0x1C0D, 0x1C0D, 0x1C0A, 0x1C00}},
    {NamedKey::Tab, "Tab", "", {0x0F09, 0x0F00, 0x9400, 0xA500}},
    {NamedKey::Backspace, "Backspace", "", {0x0E08, 0x0E08, 0x0E7F, 0x0E00}},
    {NamedKey::Space, "Space", "", {0x3920, 0x3920, 0x3920, 0x3920}},
    {NamedKey::Up, "Up", "", {0x4800, 0x4800, 0x8D00, 0x9800}},
    {NamedKey::Down, "Down", "", {0x5000, 0x5000, 0x9100, 0xA000}},
    {NamedKey::Left, "Left", "", {0x4B00, 0x4B00, 0x7300, 0x9B00}},
    {NamedKey::Right, "Right", "", {0x4D00, 0x4D00, 0x7400, 0x9D00}},
    {NamedKey::Home, "Home", "", {0x4700, 0x4700, 0x7700, 0x9700}},
    {NamedKey::End, "End", "", {0x4F00, 0x4F00, 0x7500, 0x9F00}},
    {NamedKey::PgUp, "PgUp", "PageUp", {0x4900, 0x4900, 0x8400, 0x9900}},
    {NamedKey::PgDn, "PgDn", "PageDown", {0x5100, 0x5100, 0x7600, 0xA100}},
    {NamedKey::Ins, "Ins", "Insert", {0x5200, 0x5200, 0x9200, 0xA200}},
    {NamedKey::Del, "Del", "Delete", {0x5300, 0x5300, 0x9300, 0xA300}},
    {NamedKey::F1, "F1", "", function_key_codes(1)},
    {NamedKey::F2, "F2", "", function_key_codes(2)},
    {NamedKey::F3, "F3", "", function_key_codes(3)},
    {NamedKey::F4, "F4", "", function_key_codes(4)},
    {NamedKey::F5, "F5", "", function_key_codes(5)},
    {NamedKey::F6, "F6", "", function_key_codes(6)},
    {NamedKey::F7, "F7", "", function_key_codes(7)},
    {NamedKey::F8, "F8", "", function_key_codes(8)},
    {NamedKey::F9, "F9", "", function_key_codes(9)},
    {NamedKey::F10, "F10", "", function_key_codes(10)},
    {NamedKey::F11, "F11", "", {0x8500, 0x8700, 0x8900, 0x8B00}},
    {NamedKey::F12, "F12", "", {0x8600, 0x8800, 0x8A00, 0x8C00}},
}};

// Only one modifier counts: Alt beats Ctrl, and Ctrl beats Shift, so Ctrl+Shift+Tab gives the Ctrl
// code 9400h.
std::optional<uint16_t> pick(const KeyCodes& codes, KeyModifiers modifiers) {
    uint16_t code = codes.normal;
    if (modifiers.alt) {
        code = codes.alt;
    } else if (modifiers.ctrl) {
        code = codes.ctrl;
    } else if (modifiers.shift) {
        code = codes.shift;
    }
    // Zero in the tables means no code, so Ctrl+1 has no result rather than a key with code 0.
    if (code == 0) return std::nullopt;
    return code;
}

// Either character of a key finds it, so 'a' and 'A' lead to the same entry; characters outside
// the table give null.
const CharKey* find_char_key(uint8_t ch) {
    for (const CharKey& key : CHAR_KEYS) {
        if (static_cast<uint8_t>(key.normal) == ch || static_cast<uint8_t>(key.shifted) == ch) {
            return &key;
        }
    }
    return nullptr;
}

char ascii_lower(char c) {
    // The range test matters: setting the bit in '@' would turn it into a backquote. Bytes of
    // UTF-8 sequences also pass unchanged.
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c | CASE_BIT) : c;
}

bool equals_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
    }
    return true;
}

std::optional<NamedKey> find_named_key(std::string_view name) {
    for (const NamedKeyEntry& entry : NAMED_KEYS) {
        // Without the test for an empty other_name, an empty name would match Tab, the first entry
        // that has no second spelling.
        if (equals_ignoring_case(name, entry.name) ||
            (!entry.other_name.empty() && equals_ignoring_case(name, entry.other_name))) {
            return entry.key;
        }
    }
    return std::nullopt;
}

std::optional<int> hex_digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    const char lower = ascii_lower(c);
    if (lower >= 'a' && lower <= 'f') return lower - 'a' + HEX_LETTER_BASE;
    return std::nullopt;
}

// "0x3B00": one to four hexadecimal digits after 0x or 0X.
std::optional<uint16_t> parse_raw_code(std::string_view digits) {
    // The limit of four digits keeps the value within 16 bits; "0x" with nothing after it is
    // refused too.
    if (digits.empty() || digits.size() > RAW_MAX_DIGITS) return std::nullopt;
    uint16_t code = 0;
    for (const char c : digits) {
        const std::optional<int> value = hex_digit_value(c);
        if (!value) return std::nullopt;
        // Each digit moves the earlier ones up four bits: "3B00" grows as 3h, 3Bh, 3B0h, 3B00h.
        code = static_cast<uint16_t>(code << HEX_BITS | *value);
    }
    return code;
}

bool has_raw_prefix(std::string_view name) {
    return name.size() >= RAW_PREFIX_LENGTH && name[0] == '0' && ascii_lower(name[1]) == 'x';
}

// Strips one "Shift+", "Ctrl+" or "Alt+" from the front of name; false when there is none.
// A '+' that ends the name is the character itself ("Alt++").
bool take_modifier(std::string_view& name, KeyModifiers& modifiers) {
    const size_t plus = name.find('+');
    // In "Alt++" the first plus is followed by another character, so "Alt+" is stripped; the
    // remaining "+" has its plus at position 0 and stops the stripping. "Alt+" alone is left
    // whole, and no key is found for it later.
    if (plus == std::string_view::npos || plus == 0 || plus + 1 >= name.size()) return false;
    const std::string_view prefix = name.substr(0, plus);
    if (equals_ignoring_case(prefix, "Shift")) {
        modifiers.shift = true;
    } else if (equals_ignoring_case(prefix, "Ctrl")) {
        modifiers.ctrl = true;
    } else if (equals_ignoring_case(prefix, "Alt")) {
        modifiers.alt = true;
    } else {
        // An unknown prefix leaves name as it was, so the later lookups see the full text.
        return false;
    }
    name.remove_prefix(plus + 1);
    return true;
}

// Prefixes may come in any order and may repeat. The caller's name is shortened in place, so
// "Ctrl+Alt+Del" leaves "Del".
KeyModifiers take_modifiers(std::string_view& name) {
    KeyModifiers modifiers;
    bool more = true;
    while (more)
        more = take_modifier(name, modifiers);
    return modifiers;
}

// A name that is exactly one printable character of CP437, written in UTF-8.
std::optional<uint8_t> single_character(std::string_view name) {
    if (name.empty()) return std::nullopt;
    const Utf8Step step = decode_utf8(name);
    // The length test refuses longer names such as "ab", whose first character alone would decode
    // well.
    if (step.status != Utf8Status::Accepted || step.length != name.size()) return std::nullopt;
    const std::optional<uint8_t> code = unicode_to_cp437(step.code_point);
    // CP437 also has symbols at the control codes, but here those codes would stand for control
    // characters, so they are refused.
    if (!code || *code <= LAST_CONTROL || *code == ASCII_DEL) return std::nullopt;
    return code;
}

}  // namespace

NamedKey function_key(int number) {
    // The number must be from 1 to 12, as no range test is made. The function keys are consecutive
    // in the enumeration, so 3 lands two after F1.
    return static_cast<NamedKey>(static_cast<int>(NamedKey::F1) + number - 1);
}

std::optional<uint16_t> named_key_code(NamedKey key, KeyModifiers modifiers) {
    // Each entry of this table has four nonzero codes, so a valid key gives a result with any
    // modifiers.
    return pick(NAMED_KEYS[static_cast<size_t>(key)].codes, modifiers);
}

uint16_t key_code_for_char(uint8_t cp437_char) {
    // Characters with a key of their own are settled first. Otherwise the search of Ctrl codes
    // below would find 08h as Ctrl+H, 2308h, instead of Backspace, 0E08h.
    switch (cp437_char) {
        case CHAR_ENTER:
            return NAMED_KEYS[static_cast<size_t>(NamedKey::Enter)].codes.normal;
        case CHAR_LINE_FEED:  // what Ctrl+Enter types
            return NAMED_KEYS[static_cast<size_t>(NamedKey::Enter)].codes.ctrl;
        case CHAR_TAB:
            return NAMED_KEYS[static_cast<size_t>(NamedKey::Tab)].codes.normal;
        case CHAR_BACKSPACE:
            return NAMED_KEYS[static_cast<size_t>(NamedKey::Backspace)].codes.normal;
        case ASCII_DEL:  // what Ctrl+Backspace types
            return NAMED_KEYS[static_cast<size_t>(NamedKey::Backspace)].codes.ctrl;
        case CHAR_ESC:
            return NAMED_KEYS[static_cast<size_t>(NamedKey::Esc)].codes.normal;
        default:
            break;
    }
    if (cp437_char >= FIRST_PRINTABLE && cp437_char <= LAST_PRINTABLE) {
        // The character passed in is kept in the code, so 'A' gives 1E41h and 'a' gives 1E61h.
        return make_key_code(find_char_key(cp437_char)->scan_code, cp437_char);
    }
    if (cp437_char <= LAST_CONTROL) {
        for (const CharKey& key : CHAR_KEYS) {
            // The test for zero matters for character 00h: the '1' key has no Ctrl code, and its 0
            // would match before the right answer, 0300h of the '2' key.
            if (key.ctrl != 0 && character_of(key.ctrl) == cp437_char) return key.ctrl;
        }
    }
    // Only characters from 80h up get here, since the table has a Ctrl code for each control
    // character not handled above.
    return make_key_code(NO_SCAN_CODE, cp437_char);
}

std::optional<uint16_t> char_key_code(uint8_t cp437_char, KeyModifiers modifiers) {
    const CharKey* key = cp437_char >= FIRST_PRINTABLE && cp437_char <= LAST_PRINTABLE
                             ? find_char_key(cp437_char)
                             : nullptr;
    if (key == nullptr) {
        // Control characters and those above 7Eh have no entry to take Ctrl or Alt codes from, so
        // these combinations fail; Shift is ignored for them.
        if (modifiers.alt || modifiers.ctrl) return std::nullopt;
        return key_code_for_char(cp437_char);
    }
    // Shift takes the upper character from the table, so Shift+a and Shift+A both give 'A'.
    // Without it the character stays as given, so a plain "A" needs no Shift.
    const uint8_t shifted = modifiers.shift ? static_cast<uint8_t>(key->shifted) : cp437_char;
    return pick({make_key_code(key->scan_code, cp437_char), make_key_code(key->scan_code, shifted),
                 key->ctrl, key->alt},
                modifiers);
}

// Finds the Alt code of the key that produced a given code. Named keys are compared by whole code,
// character keys by scan code alone, so 1E61h, 1E41h and 1E01h all give 1E00h.
std::optional<uint16_t> alt_key_code(uint16_t key_code) {
    for (const NamedKeyEntry& entry : NAMED_KEYS) {
        const KeyCodes& codes = entry.codes;
        if (key_code == codes.normal || key_code == codes.shift || key_code == codes.ctrl) {
            return codes.alt;
        }
    }
    const uint8_t scan_code = scan_code_of(key_code);
    // A code without a scan code names no physical key, so it can have no Alt partner.
    if (scan_code == NO_SCAN_CODE) return std::nullopt;
    for (const CharKey& key : CHAR_KEYS) {
        if (key.scan_code == scan_code && key.alt != 0) return key.alt;
    }
    return std::nullopt;
}

std::optional<uint16_t> key_code_from_name(std::string_view name) {
    // The raw form is tested before modifiers are stripped, so it cannot be combined with them:
    // "Ctrl+0x3B00" gives no result. A malformed raw code also fails here and is not tried as a
    // name.
    if (has_raw_prefix(name)) return parse_raw_code(name.substr(RAW_PREFIX_LENGTH));
    const KeyModifiers modifiers = take_modifiers(name);
    if (const std::optional<NamedKey> key = find_named_key(name)) {
        return named_key_code(*key, modifiers);
    }
    const std::optional<uint8_t> ch = single_character(name);
    if (!ch) return std::nullopt;
    return char_key_code(*ch, modifiers);
}

}  // namespace platform
