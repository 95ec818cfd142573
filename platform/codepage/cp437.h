// Code page 437: the character set of the PC's text modes and keyboard, and its UTF-8 form on the
// host.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The glyph the PC shows for a byte in a text mode: the graphics of 01h-1Fh and 7Fh included,
// 00h as a blank.
char32_t cp437_to_unicode(uint8_t code);

// The byte that shows the character. An ASCII character (controls included) is its own byte, so
// U+0020 gives 20h, not the 00h that also shows as a blank.
std::optional<uint8_t> unicode_to_cp437(char32_t ch);

// The UTF-8 bytes of the glyph that cp437_to_unicode gives for a byte: `length` (1 to 3) of them.
struct GlyphUtf8 {
    char bytes[3];
    uint8_t length;
};
const GlyphUtf8& cp437_glyph_utf8(uint8_t code);

// Appends the UTF-8 form of ch; an invalid code point is written as U+FFFD.
void append_utf8(std::string& out, char32_t ch);

// The UTF-8 text a CP437 string shows.
std::string cp437_to_utf8(std::string_view cp437_bytes);

// Each character as its CP437 byte; a character outside CP437 or a malformed sequence gives '?'
// and clears *ok (ok may be null).
std::vector<uint8_t> utf8_to_cp437(std::string_view utf8, bool* ok = nullptr);

enum class Utf8Status : uint8_t {
    Accepted,  // one code point in `length` bytes
    Rejected,  // `length` bytes do not start a valid character
    NeedMore,  // a valid start that the bytes end before completing
};

struct Utf8Step {
    Utf8Status status = Utf8Status::NeedMore;
    char32_t code_point = 0;  // Accepted only
    size_t length = 0;        // bytes taken (Accepted) or to drop (Rejected)
};

// Decodes the character at the start of bytes (which must not be empty). Overlong forms,
// surrogates and code points above U+10FFFF are rejected.
Utf8Step decode_utf8(std::string_view bytes);

}  // namespace platform
