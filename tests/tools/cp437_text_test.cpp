/*
 * Runs tables of UTF-8 strings through tools::utf8_to_cp437: the first test wants a true result
 * and the exact CP437 bytes, the second a false result and the offset of the refused character.
 */
#include "tools/hypertext/cp437_text.h"

#include <gtest/gtest.h>

namespace {

TEST(Cp437Text, FrenchLettersAndLineGlyphs) {
    struct Case {
        const char* utf8;
        const char* cp437;
    };
    const Case cases[] = {
        {"é è ê à ç", "\x82 \x8A \x88 \x85 \x87"},
        {"ô û î ù ï ë â", "\x93 \x96 \x8C \x97 \x8B \x89 \x83"},
        {"É Ç", "\x90 \x80"},
        {"░▒▓█", "\xB0\xB1\xB2\xDB"},
        {"┌─┐│└┘", "\xDA\xC4\xBF\xB3\xC0\xD9"},
        {"╔═╗║╚╝", "\xC9\xCD\xBB\xBA\xC8\xBC"},
        {"α ° ± ≈", "\xE0 \xF8 \xF1 \xF7"},
        {"► ◄ ↑ ↓", "\x10 \x11 \x18 \x19"},
        {"A\tz~", "A\tz~"},
    };
    for (const Case& c : cases) {
        std::string out;
        EXPECT_TRUE(tools::utf8_to_cp437(c.utf8, out)) << c.utf8;
        EXPECT_EQ(out, c.cp437) << c.utf8;
    }
}

TEST(Cp437Text, RefusesWhatTheReaderWouldMisread) {
    struct Case {
        const char* utf8;
        std::size_t bad_offset;
    };
    // Offsets count UTF-8 bytes, not characters: é fills bytes 0 and 1, so the cut-off sequence
    // behind it is reported at 2.
    const Case cases[] = {
        {"ab◙", 2},       // glyph of 0Ah: would end the line
        {"a♪", 1},        // glyph of 0Dh: would be skipped
        {"prix 3 €", 7},  // no CP437 form
        {"x\ny", 1},      // a raw line end
        {"é\xC3", 2},     // truncated sequence
        {"\xC0\xAF", 0},  // overlong encoding
    };
    for (const Case& c : cases) {
        std::string out;
        // 99 is not an expected offset, so a refusal that leaves bad unwritten fails the
        // comparison below.
        std::size_t bad = 99;
        EXPECT_FALSE(tools::utf8_to_cp437(c.utf8, out, &bad)) << c.utf8;
        EXPECT_EQ(bad, c.bad_offset) << c.utf8;
    }
}

}  // namespace
