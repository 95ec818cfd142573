// PC keys by name, and the BIOS key codes (scan code << 8 | character, INT 16h AH=00h) they give
// on a US keyboard.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

enum class NamedKey : uint8_t {
    Esc,
    Enter,
    Tab,
    Backspace,
    Space,
    Up,
    Down,
    Left,
    Right,
    Home,
    End,
    PgUp,
    PgDn,
    Ins,
    Del,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
};

// F1 to F12 by number.
NamedKey function_key(int number);

// The shift-state keys held with a key. The BIOS gives Alt precedence over Ctrl, and Ctrl over
// Shift, when several are held.
struct KeyModifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

constexpr uint16_t make_key_code(uint8_t scan_code, uint8_t character) {
    return static_cast<uint16_t>(scan_code << 8 | character);
}
constexpr uint8_t scan_code_of(uint16_t key_code) {
    return static_cast<uint8_t>(key_code >> 8);
}
constexpr uint8_t character_of(uint16_t key_code) {
    return static_cast<uint8_t>(key_code);
}

// The code of a script key name: a named key (Enter, F1, PgDn ... in any case) with optional
// "Shift+", "Ctrl+" and "Alt+" prefixes, a single printable character (UTF-8, exact case, as
// typed), or a raw code "0x3B00". Nothing for an unknown name or a combination the PC has no
// code for.
std::optional<uint16_t> key_code_from_name(std::string_view name);

// The code a typed character gives: a printable ASCII character with its key's scan code,
// Enter, Tab, Backspace and Esc for 0Dh, 09h, 08h and 1Bh, other controls as Ctrl+key, and the
// characters from 80h up (typed as Alt+keypad digits) with scan code 0.
uint16_t key_code_for_char(uint8_t cp437_char);

// The code of a named key with modifiers held; nothing where the PC gives none.
std::optional<uint16_t> named_key_code(NamedKey key, KeyModifiers modifiers = {});

// The code of the key that types a character, with modifiers held (Alt+x, Ctrl+C, Shift+a).
std::optional<uint16_t> char_key_code(uint8_t cp437_char, KeyModifiers modifiers);

// The code that the key which gave key_code gives with Alt held; nothing for keys without one
// (scan code 0, or a key the table does not know).
std::optional<uint16_t> alt_key_code(uint16_t key_code);

}  // namespace platform
