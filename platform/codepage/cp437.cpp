/*
 * Converts between code page 437 bytes and Unicode, both as single code points and as UTF-8 text.
 * One glyph table drives both directions: it is indexed by byte on the way out and searched by
 * code point on the way back, with a short alias list as a second try. The UTF-8 form of each
 * glyph is computed from that table at compile time, so encoding a string only copies stored
 * bytes. Decoding takes one character per step, and the string conversion uses the length each
 * step reports to advance. The tables are constant and no state is kept between calls.
 */
#include "platform/codepage/cp437.h"

#include <array>

namespace platform {

namespace {

constexpr size_t CODE_PAGE_SIZE = 256;
// Serves two purposes: code points below it map to the same byte value in unicode_to_cp437, and
// bytes below it are complete one-byte UTF-8 characters.
constexpr uint8_t ASCII_LIMIT = 0x80;
constexpr uint8_t UNKNOWN_CHARACTER = '?';
constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;
constexpr char32_t LAST_CODE_POINT = 0x10FFFF;
constexpr char32_t SURROGATE_FIRST = 0xD800;
constexpr char32_t SURROGATE_LAST = 0xDFFF;

// What the PC's character generator draws for each byte.
constexpr std::array<char32_t, CODE_PAGE_SIZE> CP437_GLYPHS = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00h
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08h
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10h
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18h
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  // 20h
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  // 28h
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 30h
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  // 38h
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 40h
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  // 48h
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 50h
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  // 58h
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 60h
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  // 68h
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 70h
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,  // 78h
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80h
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88h
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90h
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98h
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0h
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8h
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0h
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8h
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0h
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8h
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0h
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8h
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0h
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8h
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0h
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8h
};

// Characters that other code pages and fonts use for the same glyph.
struct GlyphAlias {
    char32_t ch;
    uint8_t code;
};
// Searched only after the glyph table has no match, so an entry never overrides a glyph. The
// mapping is one-way: U+03BC becomes E6h, but E6h converts back to U+00B5.
constexpr std::array<GlyphAlias, 7> GLYPH_ALIASES = {{
    {0x03B2, 0xE1},  // Greek beta, drawn as the sharp s
    {0x03BC, 0xE6},  // Greek mu, the micro sign
    {0x2126, 0xEA},  // ohm sign
    {0x2211, 0xE4},  // n-ary summation
    {0x03D5, 0xED},  // phi symbol
    {0x2205, 0xED},  // empty set
    {0x2208, 0xEE},  // element of
}};

// Lead byte ranges of UTF-8 and the bounds of their first continuation byte, which exclude the
// overlong forms, the surrogates and the code points past U+10FFFF.
struct Utf8Lead {
    uint8_t first;
    uint8_t last;
    // Bytes that follow the lead, so the whole character is one longer.
    uint8_t continuation_count;
    uint8_t payload_mask;
    // Bounds for the byte right after the lead; later bytes use the general 80h to BFh. For
    // example, E0h 80h fails because E0h demands at least A0h there.
    uint8_t second_min;
    uint8_t second_max;
};
constexpr std::array<Utf8Lead, 8> UTF8_LEADS = {{
    {0xC2, 0xDF, 1, 0x1F, 0x80, 0xBF},
    {0xE0, 0xE0, 2, 0x0F, 0xA0, 0xBF},
    {0xE1, 0xEC, 2, 0x0F, 0x80, 0xBF},
    {0xED, 0xED, 2, 0x0F, 0x80, 0x9F},
    {0xEE, 0xEF, 2, 0x0F, 0x80, 0xBF},
    {0xF0, 0xF0, 3, 0x07, 0x90, 0xBF},
    {0xF1, 0xF3, 3, 0x07, 0x80, 0xBF},
    {0xF4, 0xF4, 3, 0x07, 0x80, 0x8F},
}};
constexpr uint8_t CONTINUATION_MIN = 0x80;
constexpr uint8_t CONTINUATION_MAX = 0xBF;
constexpr uint8_t CONTINUATION_PAYLOAD = 0x3F;
constexpr int CONTINUATION_BITS = 6;
constexpr char32_t THREE_BYTE_START = 0x800;
constexpr char32_t FOUR_BYTE_START = 0x10000;
constexpr uint32_t TWO_BYTE_LEAD = 0xC0;
constexpr uint32_t THREE_BYTE_LEAD = 0xE0;
constexpr uint32_t FOUR_BYTE_LEAD = 0xF0;

// Null for a byte that can't start a multi-byte character: a stray continuation byte 80h to BFh,
// C0h, C1h, or F5h and above. ASCII also yields null, so decode_utf8 handles it first.
const Utf8Lead* find_lead(uint8_t byte) {
    for (const Utf8Lead& lead : UTF8_LEADS) {
        if (byte >= lead.first && byte <= lead.last) return &lead;
    }
    return nullptr;
}

bool is_valid_code_point(char32_t ch) {
    return ch <= LAST_CODE_POINT && (ch < SURROGATE_FIRST || ch > SURROGATE_LAST);
}

}  // namespace

char32_t cp437_to_unicode(uint8_t code) {
    return CP437_GLYPHS[code];
}

namespace {

// The UTF-8 form of a valid code point into `out` (room for 4 bytes); its length.
constexpr int encode_utf8(char32_t ch, char* out) {
    if (ch < ASCII_LIMIT) {
        out[0] = static_cast<char>(ch);
        return 1;
    }
    // Starts from the two-byte form and is raised by the two tests below. U+2592 takes three
    // bytes: the lead is E0h | 2 = E2h, then 96h and 92h, six bits each from the top down.
    int continuation_count = 1;
    uint32_t lead_marker = TWO_BYTE_LEAD;
    if (ch >= THREE_BYTE_START) {
        continuation_count = 2;
        lead_marker = THREE_BYTE_LEAD;
    }
    if (ch >= FOUR_BYTE_START) {
        continuation_count = 3;
        lead_marker = FOUR_BYTE_LEAD;
    }
    out[0] = static_cast<char>(lead_marker | (ch >> (CONTINUATION_BITS * continuation_count)));
    for (int i = 1; i <= continuation_count; ++i) {
        const uint32_t shift = CONTINUATION_BITS * (continuation_count - i);
        out[i] = static_cast<char>(CONTINUATION_MIN | ((ch >> shift) & CONTINUATION_PAYLOAD));
    }
    return continuation_count + 1;
}

// Each glyph's UTF-8 bytes, worked out when the program is built: every glyph lies below
// U+10000, in three bytes at most.
constexpr std::array<GlyphUtf8, CODE_PAGE_SIZE> glyphs_in_utf8() {
    std::array<GlyphUtf8, CODE_PAGE_SIZE> table{};
    for (size_t code = 0; code < CODE_PAGE_SIZE; ++code) {
        // encode_utf8 requires room for four bytes, although only three are stored per glyph.
        char bytes[4] = {};
        const int length = encode_utf8(CP437_GLYPHS[code], bytes);
        for (int i = 0; i < 3; ++i)
            table[code].bytes[i] = bytes[i];
        table[code].length = static_cast<uint8_t>(length);
    }
    return table;
}
constexpr std::array<GlyphUtf8, CODE_PAGE_SIZE> CP437_UTF8 = glyphs_in_utf8();

constexpr bool glyphs_below_four_bytes() {
    for (const char32_t ch : CP437_GLYPHS)
        if (ch >= FOUR_BYTE_START) return false;
    return true;
}
// Guards the three-byte copy above: a glyph at U+10000 or beyond would lose its last byte while
// its length still said 4, so such a table entry stops the build.
static_assert(glyphs_below_four_bytes());

}  // namespace

const GlyphUtf8& cp437_glyph_utf8(uint8_t code) {
    return CP437_UTF8[code];
}

std::optional<uint8_t> unicode_to_cp437(char32_t ch) {
    // Must precede the table search. Control codes keep their value, whereas the table shows 0Ah
    // as U+25D9; and U+0020 stands at both 00h and 20h, so a search would turn a space into 00h.
    if (ch < ASCII_LIMIT) return static_cast<uint8_t>(ch);
    for (size_t code = 0; code < CODE_PAGE_SIZE; ++code) {
        if (CP437_GLYPHS[code] == ch) return static_cast<uint8_t>(code);
    }
    for (const GlyphAlias& alias : GLYPH_ALIASES) {
        if (alias.ch == ch) return alias.code;
    }
    return std::nullopt;
}

void append_utf8(std::string& out, char32_t ch) {
    // encode_utf8 does no checking of its own, so surrogates and values past U+10FFFF are swapped
    // here; U+D800 comes out as EFh BFh BDh.
    if (!is_valid_code_point(ch)) ch = REPLACEMENT_CHARACTER;
    char bytes[4];
    out.append(bytes, static_cast<size_t>(encode_utf8(ch, bytes)));
}

std::string cp437_to_utf8(std::string_view cp437_bytes) {
    std::string out;
    // A lower bound only: a glyph takes one to three bytes, so the string may still grow.
    out.reserve(cp437_bytes.size());
    for (const char byte : cp437_bytes) {
        const GlyphUtf8& glyph = cp437_glyph_utf8(static_cast<uint8_t>(byte));
        out.append(glyph.bytes, glyph.length);
    }
    return out;
}

// `bytes` must not be empty, since the first byte is read unconditionally. The length returned is
// how many bytes the caller should skip.
Utf8Step decode_utf8(std::string_view bytes) {
    const auto byte_at = [bytes](size_t i) { return static_cast<uint8_t>(bytes[i]); };
    const uint8_t first = byte_at(0);
    if (first < ASCII_LIMIT) return {Utf8Status::Accepted, first, 1};
    const Utf8Lead* lead = find_lead(first);
    if (lead == nullptr) return {Utf8Status::Rejected, 0, 1};
    char32_t code_point = first & lead->payload_mask;
    for (size_t i = 1; i <= lead->continuation_count; ++i) {
        // The input ends inside a character that is valid so far, such as E2h 96h. Length 0 means
        // nothing is consumed, so a caller can retry once more bytes have arrived.
        if (i >= bytes.size()) return {Utf8Status::NeedMore, 0, 0};
        const uint8_t byte = byte_at(i);
        const uint8_t min = i == 1 ? lead->second_min : CONTINUATION_MIN;
        const uint8_t max = i == 1 ? lead->second_max : CONTINUATION_MAX;
        // The bytes before the offending one form the maximal invalid part; the offending byte
        // may start the next character.
        if (byte < min || byte > max) return {Utf8Status::Rejected, 0, i};
        code_point = (code_point << CONTINUATION_BITS) | (byte & CONTINUATION_PAYLOAD);
    }
    return {Utf8Status::Accepted, code_point, size_t{lead->continuation_count} + 1};
}

std::vector<uint8_t> utf8_to_cp437(std::string_view utf8, bool* ok) {
    std::vector<uint8_t> out;
    // Enough for any input, because each output byte uses up at least one input byte.
    out.reserve(utf8.size());
    bool all_known = true;
    while (!utf8.empty()) {
        const Utf8Step step = decode_utf8(utf8);
        // An incomplete tail becomes a single '?' however many bytes it has. The loop has to end
        // here, as a step of length 0 would never shorten the input.
        if (step.status == Utf8Status::NeedMore) {
            out.push_back(UNKNOWN_CHARACTER);
            all_known = false;
            break;
        }
        std::optional<uint8_t> code;
        if (step.status == Utf8Status::Accepted) code = unicode_to_cp437(step.code_point);
        // Covers both malformed bytes and valid characters without a code. A literal '?' in the
        // input does not clear the flag, so `ok` tells the two apart.
        if (!code) all_known = false;
        out.push_back(code.value_or(UNKNOWN_CHARACTER));
        // Rejected steps are at least one byte long, so the loop always advances. With E2h 41h,
        // E2h gives '?' and 41h is then decoded as 'A'.
        utf8.remove_prefix(step.length);
    }
    if (ok != nullptr) *ok = all_known;
    return out;
}

}  // namespace platform
