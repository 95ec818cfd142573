#include "tools/hypertext/cp437_text.h"

#include <array>

namespace tools {

namespace {

constexpr char32_t TAB = 0x09;
constexpr char32_t FIRST_PRINTABLE_ASCII = 0x20;
constexpr char32_t LAST_PRINTABLE_ASCII = 0x7E;
constexpr uint8_t FIRST_UPPER_CODE = 0x80;
constexpr uint8_t HOUSE_CODE = 0x7F;

// The characters of codes 80h to FFh.
constexpr std::array<char32_t, 128> UPPER_HALF = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80h Ç ü é â ä à å ç
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88h ê ë è ï î ì Ä Å
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90h É æ Æ ô ö ò û ù
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98h ÿ Ö Ü ¢ £ ¥ ₧ ƒ
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0h á í ó ú ñ Ñ ª º
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8h ¿ ⌐ ¬ ½ ¼ ¡ « »
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0h ░ ▒ ▓ │ ┤ ╡ ╢ ╖
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8h ╕ ╣ ║ ╗ ╝ ╜ ╛ ┐
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0h └ ┴ ┬ ├ ─ ┼ ╞ ╟
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8h ╚ ╔ ╩ ╦ ╠ ═ ╬ ╧
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0h ╨ ╤ ╥ ╙ ╘ ╒ ╓ ╫
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8h ╪ ┘ ┌ █ ▄ ▌ ▐ ▀
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0h α ß Γ π Σ σ µ τ
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8h Φ Θ Ω δ ∞ φ ε ∩
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0h ≡ ± ≥ ≤ ⌠ ⌡ ÷ ≈
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8h ° ∙ · √ ⁿ ² ■ nbsp
};

struct GlyphCode {
    char32_t glyph;
    uint8_t code;
};

// The glyphs of the control codes that the reader shows as characters, and two usual
// look-alikes (Greek beta and mu) of ß and µ.
constexpr GlyphCode LOWER_GLYPHS[] = {
    {0x263A, 0x01}, {0x263B, 0x02}, {0x2665, 0x03}, {0x2666, 0x04},       {0x2663, 0x05},
    {0x2660, 0x06}, {0x2022, 0x07}, {0x25D8, 0x08}, {0x2642, 0x0B},       {0x2640, 0x0C},
    {0x266B, 0x0E}, {0x263C, 0x0F}, {0x25BA, 0x10}, {0x25C4, 0x11},       {0x2195, 0x12},
    {0x203C, 0x13}, {0x00B6, 0x14}, {0x00A7, 0x15}, {0x25AC, 0x16},       {0x21A8, 0x17},
    {0x2191, 0x18}, {0x2193, 0x19}, {0x2192, 0x1A}, {0x2190, 0x1B},       {0x221F, 0x1C},
    {0x2194, 0x1D}, {0x25B2, 0x1E}, {0x25BC, 0x1F}, {0x2302, HOUSE_CODE}, {0x03B2, 0xE1},
    {0x03BC, 0xE6},
};

// Decodes one UTF-8 sequence at text[pos]; gives its length, or 0 when it is malformed.
std::size_t decode_utf8(std::string_view text, std::size_t pos, char32_t& c) {
    const auto lead = static_cast<uint8_t>(text[pos]);
    std::size_t length = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        c = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        c = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        c = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        c = lead & 0x07;
        minimum = 0x10000;
    } else {
        return 0;
    }
    if (pos + length > text.size()) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<uint8_t>(text[pos + i]);
        if ((next & 0xC0) != 0x80) return 0;
        c = (c << 6) | (next & 0x3F);
    }
    return c < minimum ? 0 : length;
}

}  // namespace

std::optional<uint8_t> cp437_from_unicode(char32_t c) {
    if (c == TAB) return static_cast<uint8_t>(c);
    if (c >= FIRST_PRINTABLE_ASCII && c <= LAST_PRINTABLE_ASCII) return static_cast<uint8_t>(c);
    for (std::size_t i = 0; i < UPPER_HALF.size(); ++i) {
        if (UPPER_HALF[i] == c) return static_cast<uint8_t>(FIRST_UPPER_CODE + i);
    }
    for (const GlyphCode& entry : LOWER_GLYPHS) {
        if (entry.glyph == c) return entry.code;
    }
    return std::nullopt;
}

bool utf8_to_cp437(std::string_view utf8, std::string& out, std::size_t* bad_offset) {
    out.clear();
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        char32_t c = 0;
        const std::size_t length = decode_utf8(utf8, pos, c);
        const std::optional<uint8_t> code = length == 0 ? std::nullopt : cp437_from_unicode(c);
        if (!code) {
            if (bad_offset != nullptr) *bad_offset = pos;
            return false;
        }
        out.push_back(static_cast<char>(*code));
        pos += length;
    }
    return true;
}

}  // namespace tools
