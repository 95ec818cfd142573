/*
 * Checks the translation of key names and typed characters into the 16-bit codes of INT 16h, with
 * the scan code in the high byte and the character in the low byte. Names go through
 * key_code_from_name, single bytes through key_code_for_char, and alt_key_code turns a finished
 * code into that of the same key with Alt. The tests are tables of inputs and codes without shared
 * state, and the printable characters are also run through both translations, which must agree.
 */
#include "platform/bios/key_names.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

struct NamedCase {
    std::string_view name;
    uint16_t code;
};

TEST(KeyNames, ScriptNamesGiveTheBiosCodes) {
    // Keys that type no character have 00h in the low byte, as in 4800h for Up. A modifier may
    // change the scan code (F1 3Bh, Shift+F1 54h), only the character (Enter 0Dh, Ctrl+Enter 0Ah)
    // or nothing at all (Shift+Up).
    const NamedCase cases[] = {
        {"Enter", 0x1C0D},      {"enter", 0x1C0D},
        {"ESC", 0x011B},        {"Tab", 0x0F09},
        {"Backspace", 0x0E08},  {"Space", 0x3920},
        {"Up", 0x4800},         {"Down", 0x5000},
        {"Left", 0x4B00},       {"Right", 0x4D00},
        {"Home", 0x4700},       {"End", 0x4F00},
        {"PgUp", 0x4900},       {"PgDn", 0x5100},
        {"Ins", 0x5200},        {"Del", 0x5300},
        {"F1", 0x3B00},         {"f10", 0x4400},
        {"F11", 0x8500},        {"F12", 0x8600},
        {"Ctrl+Right", 0x7400}, {"ctrl+left", 0x7300},
        {"Ctrl+Enter", 0x1C0A}, {"Shift+F1", 0x5400},
        {"Shift+F10", 0x5D00},  {"Ctrl+F1", 0x5E00},
        {"Ctrl+F10", 0x6700},   {"Alt+F1", 0x6800},
        {"Alt+F10", 0x7100},    {"Shift+F12", 0x8800},
        {"Shift+Up", 0x4800},   {"Shift+Tab", 0x0F00},
        {"Ctrl+Home", 0x7700},  {"Ctrl+PgDn", 0x7600},
        {"Alt+X", 0x2D00},      {"alt+x", 0x2D00},
        {"Alt+A", 0x1E00},      {"Alt+Z", 0x2C00},
        {"Alt+1", 0x7800},      {"Alt+=", 0x8300},
        {"Ctrl+C", 0x2E03},     {"Ctrl+a", 0x1E01},
        {"Ctrl+Z", 0x2C1A},     {"Ctrl+[", 0x1A1B},
        {"Shift+a", 0x1E41},    {"Ctrl+Shift+F1", 0x5E00},  // Ctrl wins over Shift, as in the BIOS
        {"Alt+Ctrl+X", 0x2D00},                             // and Alt over Ctrl
    };
    for (const NamedCase& c : cases) {
        EXPECT_EQ(key_code_from_name(c.name), c.code) << c.name;
    }
}

TEST(KeyNames, SingleCharactersUseTheUsLayoutAndKeepTheirCase) {
    // Both cases of a letter share a scan code: 1E61h and 1E41h. Characters without a key on the
    // US layout get scan code 0 and their code page 437 byte, so é is 0082h. A 0x prefix with one
    // to four hex digits gives the code itself.
    const NamedCase cases[] = {
        {"a", 0x1E61},      {"A", 0x1E41},      {"q", 0x1071},   {"Q", 0x1051},      {"x", 0x2D78},
        {"1", 0x0231},      {"0", 0x0B30},      {"!", 0x0221},   {"@", 0x0340},      {")", 0x0B29},
        {"-", 0x0C2D},      {"_", 0x0C5F},      {"+", 0x0D2B},   {"[", 0x1A5B},      {"}", 0x1B7D},
        {";", 0x273B},      {"\"", 0x2822},     {"`", 0x2960},   {"~", 0x297E},      {"\\", 0x2B5C},
        {"|", 0x2B7C},      {",", 0x332C},      {">", 0x343E},   {"/", 0x352F},      {"?", 0x353F},
        {" ", 0x3920},      {"é", 0x0082},      {"É", 0x0090},   {"ç", 0x0087},      {"½", 0x00AB},
        {"0x3B00", 0x3B00}, {"0X3b00", 0x3B00}, {"0x1", 0x0001}, {"0xFFFF", 0xFFFF},
    };
    for (const NamedCase& c : cases) {
        EXPECT_EQ(key_code_from_name(c.name), c.code) << c.name;
    }
}

TEST(KeyNames, UnknownNamesAndImpossibleCombinationsGiveNothing) {
    // Near misses matter most here: a trailing space is not trimmed, a modifier needs a key after
    // it, and five hex digits are too many.
    const std::string_view names[] = {
        "",     "Foo",    "F13",   "F0", "ab", "Ctrl+",  "Hyper+A",   "0x",     "0x12345",
        "0xG1", "Ctrl+1", "Alt+é", "€",  "\t", "Enter ", "Ctrl+Ctrl", "Ctrl-C",
    };
    for (const std::string_view name : names) {
        // PrintToString quotes and escapes the name, so the empty one and the tab can be seen in a
        // failure message.
        EXPECT_EQ(key_code_from_name(name), std::nullopt) << testing::PrintToString(name);
    }
}

TEST(KeyNames, TypedCharactersGiveTheKeyThatTypesThem) {
    struct Case {
        uint8_t ch;
        uint16_t code;
    };
    // Control characters map to the key that types them with Ctrl, so 01h gives the A key's scan
    // code in 1E01h. Enter, Tab, Backspace and Esc keep their own keys, and bytes from 80h up,
    // such as 82h, have scan code 0.
    const Case cases[] = {
        {'\r', 0x1C0D}, {'\n', 0x1C0A}, {'\t', 0x0F09}, {'\b', 0x0E08},
        {0x1B, 0x011B}, {0x7F, 0x0E7F}, {0x01, 0x1E01}, {0x1A, 0x2C1A},
        {0x1C, 0x2B1C}, {0x00, 0x0300}, {0x82, 0x0082}, {0xFF, 0x00FF},
    };
    for (const Case& c : cases)
        EXPECT_EQ(key_code_for_char(c.ch), c.code) << std::hex << int(c.ch);
    for (int ch = 0x20; ch <= 0x7E; ++ch) {
        const uint16_t code = key_code_for_char(static_cast<uint8_t>(ch));
        EXPECT_EQ(character_of(code), ch);
        EXPECT_NE(scan_code_of(code), 0) << char(ch);
        // The range includes '+', which on its own has to be a key and not the separator after a
        // modifier.
        EXPECT_EQ(key_code_from_name(std::string(1, char(ch))), code) << char(ch);
    }
}

TEST(KeyNames, AltOfAKeyFollowsItsScanCode) {
    // Only the scan code counts: x, X and Ctrl+X differ in the low byte and all give 2D00h. Some
    // keys change their scan code with Alt, such as 1 from 02h to 78h, and a scan code of 0 gives
    // nothing.
    EXPECT_EQ(alt_key_code(0x2D78), 0x2D00);        // x
    EXPECT_EQ(alt_key_code(0x2D58), 0x2D00);        // X
    EXPECT_EQ(alt_key_code(0x2D18), 0x2D00);        // Ctrl+X
    EXPECT_EQ(alt_key_code(0x0221), 0x7800);        // !
    EXPECT_EQ(alt_key_code(0x3B00), 0x6800);        // F1
    EXPECT_EQ(alt_key_code(0x7400), 0x9D00);        // Ctrl+Right
    EXPECT_EQ(alt_key_code(0x0E08), 0x0E00);        // Backspace
    EXPECT_EQ(alt_key_code(0x0082), std::nullopt);  // é has no key
}

}  // namespace
}  // namespace platform
