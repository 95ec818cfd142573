/*
 * Checks the conversion between code page 437, Unicode and UTF-8 in both directions. The first
 * tests work on single characters: the table must be reversible, and the reverse also takes some
 * characters that the forward direction never gives. The later ones run whole strings through the
 * UTF-8 encoder and decoder, including text that the code page cannot hold and malformed bytes.
 * The functions are called directly, and no test depends on another.
 */
#include "platform/codepage/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace platform {
namespace {

// Code 0 is left out of the loop because it shows as a blank, and a blank goes back to 20h. The
// counter is an int, since a uint8_t could never reach 256 and the loop would not end.
TEST(Cp437, EveryCodeComesBackExceptNulWhichShowsAsBlank) {
    for (int code = 1; code < 256; ++code) {
        const char32_t ch = cp437_to_unicode(static_cast<uint8_t>(code));
        EXPECT_EQ(unicode_to_cp437(ch), code) << std::hex << "code " << code << " U+" << int(ch);
    }
    EXPECT_EQ(cp437_to_unicode(0x00), U' ');
    EXPECT_EQ(unicode_to_cp437(U' '), 0x20);
    EXPECT_EQ(unicode_to_cp437(U'\0'), 0x00);
}

TEST(Cp437, NoTwoCodesShareAGlyphBesidesNulAndBlank) {
    std::set<char32_t> glyphs;
    for (int code = 1; code < 256; ++code)
        glyphs.insert(cp437_to_unicode(static_cast<uint8_t>(code)));
    EXPECT_EQ(glyphs.size(), 255U);
}

// FFh maps to the no-break space U+00A0, not to U+0020, which keeps it distinct from code 20h.
TEST(Cp437, GlyphsAcrossTheTable) {
    struct Case {
        uint8_t code;
        char32_t glyph;
    };
    const Case cases[] = {
        {0x01, U'☺'}, {0x07, U'•'}, {0x0A, U'◙'}, {0x0D, U'♪'}, {0x14, U'¶'}, {0x1B, U'←'},
        {0x1F, U'▼'}, {0x7F, U'⌂'}, {0x80, U'Ç'}, {0x82, U'é'}, {0x97, U'ù'}, {0x9E, U'₧'},
        {0xA9, U'⌐'}, {0xB3, U'│'}, {0xC9, U'╔'}, {0xCD, U'═'}, {0xDB, U'█'}, {0xDF, U'▀'},
        {0xE1, U'ß'}, {0xE6, U'µ'}, {0xF9, U'∙'}, {0xFA, U'·'}, {0xFE, U'■'}, {0xFF, U'\u00A0'},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cp437_to_unicode(c.code), c.glyph) << std::hex << int(c.code);
}

// Several characters may lead to one code: both U+007F and the house glyph give 7Fh, and both ß
// and β give E1h. A character without a counterpart gives nullopt, not a question mark.
TEST(Cp437, ReverseTakesAsciiControlsAndCommonLookAlikes) {
    EXPECT_EQ(unicode_to_cp437(U'\t'), 0x09);
    EXPECT_EQ(unicode_to_cp437(U'\x7F'), 0x7F);
    EXPECT_EQ(unicode_to_cp437(U'β'), 0xE1);
    EXPECT_EQ(unicode_to_cp437(U'μ'), 0xE6);
    EXPECT_EQ(unicode_to_cp437(U'€'), std::nullopt);
    EXPECT_EQ(unicode_to_cp437(U'ÿ'), 0x98);
}

TEST(Utf8, AppendWritesEachLength) {
    struct Case {
        char32_t ch;
        std::string_view utf8;
    };
    // Values that are no Unicode character come out as the three bytes of U+FFFD.
    const Case cases[] = {
        {U'A', "A"},
        {U'é', "\xC3\xA9"},
        {U'⌂', "\xE2\x8C\x82"},
        {U'\U0001F600', "\xF0\x9F\x98\x80"},
        {0xD800, "\xEF\xBF\xBD"},    // a surrogate is no character
        {0x110000, "\xEF\xBF\xBD"},  // past the last code point
    };
    for (const Case& c : cases) {
        std::string out;
        append_utf8(out, c.ch);
        EXPECT_EQ(out, c.utf8) << std::hex << uint32_t(c.ch);
    }
}

TEST(Utf8, Cp437TextShowsAsUnicode) {
    EXPECT_EQ(cp437_to_utf8("\x01 \xC9\xCD\xBB caf\x82"), "☺ ╔═╗ café");
}

TEST(Utf8, FrenchTextConvertsToCp437) {
    bool ok = false;
    const std::vector<uint8_t> bytes = utf8_to_cp437("Où ça! Élève à l'œil", &ok);
    // œ is not in the code page.
    const std::vector<uint8_t> expected = {'O', 0x97, ' ', 0x87, 'a', '!', ' ',  0x90, 'l', 0x8A,
                                           'v', 'e',  ' ', 0x85, ' ', 'l', '\'', '?',  'i', 'l'};
    EXPECT_EQ(bytes, expected);
    EXPECT_FALSE(ok);

    // The flag is false from the call before, so a successful conversion has to set it and not
    // merely leave it alone.
    EXPECT_EQ(utf8_to_cp437("ÇüéâäàåçêëèïîÄÅÉ", &ok),
              (std::vector<uint8_t>{0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89,
                                    0x8A, 0x8B, 0x8C, 0x8E, 0x8F, 0x90}));
    EXPECT_TRUE(ok);
}

TEST(Utf8, MalformedInputGivesOneQuestionMarkPerBrokenPart) {
    struct Case {
        std::string_view utf8;
        std::vector<uint8_t> cp437;
    };
    // A sequence broken off after a valid start counts as one part: E2h 8Ch before 'z' gives a
    // single mark. In E0h 80h 80h the second byte is already not allowed after E0h, so each byte
    // is a part of its own.
    const Case cases[] = {
        {"a\x80z", {'a', '?', 'z'}},                 // stray continuation byte
        {"\xC0\xAF", {'?', '?'}},                    // overlong '/'
        {"\xE0\x80\x80", {'?', '?', '?'}},           // overlong NUL
        {"\xED\xA0\x80", {'?', '?', '?'}},           // surrogate
        {"\xE2\x8Cz", {'?', 'z'}},                   // broken off, the next byte kept
        {"x\xE2\x8C", {'x', '?'}},                   // cut at the end
        {"\xF4\x90\x80\x80", {'?', '?', '?', '?'}},  // past U+10FFFF
    };
    for (const Case& c : cases) {
        // Set to true again for each case, so that only the conversion can have made it false.
        bool ok = true;
        EXPECT_EQ(utf8_to_cp437(c.utf8, &ok), c.cp437) << testing::PrintToString(c.utf8);
        EXPECT_FALSE(ok);
    }
    EXPECT_EQ(utf8_to_cp437("ok", nullptr), (std::vector<uint8_t>{'o', 'k'}));
}

TEST(Utf8, DecoderAsksForMoreOnlyForAValidStart) {
    EXPECT_EQ(decode_utf8("\xC3").status, Utf8Status::NeedMore);
    EXPECT_EQ(decode_utf8("\xF0\x9F\x98").status, Utf8Status::NeedMore);
    // Two bytes of a four-byte form, but F0h needs 90h or more after it, so waiting for further
    // input could not help.
    EXPECT_EQ(decode_utf8("\xF0\x80").status, Utf8Status::Rejected);
    const Utf8Step step = decode_utf8("\xF0\x9F\x98\x80!");
    EXPECT_EQ(step.status, Utf8Status::Accepted);
    EXPECT_EQ(step.code_point, U'\U0001F600');
    EXPECT_EQ(step.length, 4U);
}

}  // namespace
}  // namespace platform
