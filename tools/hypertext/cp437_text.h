// UTF-8 text to the PC's code page 437, for the page text, names and tails that the tools write.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tools {

// The CP437 byte that shows the character, or none. TAB maps to 09h; the glyphs of 09h, 0Ah
// and 0Dh (○ ◙ ♪) and every other control character have no form, since the reader takes
// those bytes as tab and line ends.
std::optional<uint8_t> cp437_from_unicode(char32_t c);

// Converts all of utf8 into out. On a malformed sequence or a character without a CP437 form
// it returns false and, when bad_offset is given, the byte offset of the offending character.
bool utf8_to_cp437(std::string_view utf8, std::string& out, std::size_t* bad_offset = nullptr);

}  // namespace tools
