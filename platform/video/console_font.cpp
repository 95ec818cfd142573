/*
 * Turns a Linux console font file into 256 bitmaps indexed by CP437 code. console_font() walks the
 * candidate paths in order and keeps the first that read_console_font() accepts. That function
 * unpacks the file, has parse_layout() check the header and sizes, and looks each code up in the
 * font's Unicode table if there is one. The later steps rely on the bounds that parse_layout()
 * establishes, so it has to succeed first. The outcome, font or no font, then stays in a static
 * for the rest of the process.
 */
#include "platform/video/console_font.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <vector>

#include "platform/codepage/cp437.h"
#include "platform/machine/byte_order.h"

namespace platform {

namespace {

constexpr uint8_t PSF1_MAGIC[2] = {0x36, 0x04};
constexpr uint8_t PSF1_MODE_512 = 0x01, PSF1_MODE_HAS_TABLE = 0x02, PSF1_MODE_HAS_SEQ = 0x04;
constexpr size_t PSF1_HEADER = 4;
constexpr uint16_t PSF1_SEPARATOR = 0xFFFF, PSF1_START_SEQ = 0xFFFE;
constexpr uint8_t PSF2_MAGIC[4] = {0x72, 0xB5, 0x4A, 0x86};
constexpr uint32_t PSF2_HAS_TABLE = 0x01;
constexpr size_t PSF2_HEADER = 32;
constexpr uint8_t PSF2_SEPARATOR = 0xFF, PSF2_START_SEQ = 0xFE;
// Limits the unpacked size, which for a gzip file can be far larger than the file on disk.
constexpr size_t MAX_FONT_FILE = 1 << 20;
constexpr char NO_FONT_REASON[] =
    "no 8 x 16 Linux console font found (install the console-data package)";

// The font directories of Debian's console-setup and kbd packages and of other distributions.
constexpr const char* FONT_DIRECTORIES[] = {"/usr/share/consolefonts",
                                            "/usr/share/kbd/consolefonts", "/lib/kbd/consolefonts"};
// Fonts whose glyphs cover CP437 well, tried first.
constexpr const char* PREFERRED_FONTS[] = {"default8x16", "Uni2-VGA16", "Lat15-VGA16",
                                           "Uni1-VGA16",  "Lat2-VGA16", "cp437-8x16"};

// gzread passes a file that is not gzip-compressed through unchanged, so both kinds take this
// path. A file that cannot be opened gives an empty vector, which parse_layout() rejects; a read
// error ends the loop and keeps the bytes read so far.
std::vector<uint8_t> read_maybe_gzipped(const std::string& path) {
    std::vector<uint8_t> bytes;
    gzFile f = gzopen(path.c_str(), "rb");
    if (!f) return bytes;
    uint8_t buffer[8192];
    int n = 0;
    while ((n = gzread(f, buffer, sizeof buffer)) > 0 && bytes.size() < MAX_FONT_FILE)
        bytes.insert(bytes.end(), buffer, buffer + n);
    gzclose(f);
    return bytes;
}

struct PsfLayout {
    size_t glyph_start = 0, glyph_count = 0, glyph_bytes = 0, table_start = 0;
    int height = 0, width = 0;
    bool psf2 = false, has_table = false;
};

// On false, *l may already be partly filled and must not be used.
bool parse_layout(const std::vector<uint8_t>& b, PsfLayout* l) {
    if (b.size() >= PSF1_HEADER && b[0] == PSF1_MAGIC[0] && b[1] == PSF1_MAGIC[1]) {
        l->glyph_start = PSF1_HEADER;
        l->glyph_count = (b[2] & PSF1_MODE_512) ? 512 : 256;
        l->height = b[3];
        l->width = 8;
        l->glyph_bytes = b[3];
        l->has_table = b[2] & (PSF1_MODE_HAS_TABLE | PSF1_MODE_HAS_SEQ);
    } else if (b.size() >= PSF2_HEADER && std::equal(PSF2_MAGIC, PSF2_MAGIC + 4, b.begin())) {
        l->psf2 = true;
        l->glyph_start = get_le32(&b[8]);
        l->has_table = get_le32(&b[12]) & PSF2_HAS_TABLE;
        l->glyph_count = get_le32(&b[16]);
        l->glyph_bytes = get_le32(&b[20]);
        l->height = static_cast<int>(get_le32(&b[24]));
        l->width = static_cast<int>(get_le32(&b[28]));
    } else {
        return false;
    }
    // The Unicode table follows the last glyph: with 256 glyphs of 16 bytes, a PSF 1 font has it
    // at 4 + 4096 = 4100. Comparing this offset with the file size keeps the later glyph copies
    // inside the bytes.
    l->table_start = l->glyph_start + l->glyph_count * l->glyph_bytes;
    return l->width == FONT_WIDTH && l->height == FONT_HEIGHT &&
           l->glyph_bytes == size_t{FONT_HEIGHT} && l->table_start <= b.size();
}

// The glyph of each code point named in the font's Unicode table (single characters only).
std::map<char32_t, size_t> unicode_table(const std::vector<uint8_t>& b, const PsfLayout& l) {
    std::map<char32_t, size_t> glyph_of;
    size_t at = l.table_start;
    // The table holds one run of entries per glyph, in glyph order, each closed by a separator. A
    // table that is cut short simply leaves the remaining glyphs unnamed.
    for (size_t glyph = 0; glyph < l.glyph_count && at < b.size(); ++glyph) {
        bool in_sequence = false;
        if (!l.psf2) {
            while (at + 1 < b.size()) {
                const uint16_t u = get_le16(&b[at]);
                at += 2;
                if (u == PSF1_SEPARATOR) break;
                if (u == PSF1_START_SEQ) in_sequence = true;
                // emplace keeps the first entry, so a code point listed for two glyphs goes to the
                // lower-numbered one. Once a sequence has started, the rest of this glyph's run is
                // skipped up to the separator.
                if (!in_sequence) glyph_of.emplace(u, glyph);
            }
            continue;
        }
        while (at < b.size()) {
            // The bytes FFh and FEh do not occur in UTF-8, so both marks can be tested before
            // decoding.
            if (b[at] == PSF2_SEPARATOR) {
                ++at;
                break;
            }
            if (b[at] == PSF2_START_SEQ) {
                in_sequence = true;
                ++at;
                continue;
            }
            const Utf8Step step =
                decode_utf8(std::string_view(reinterpret_cast<const char*>(&b[at]), b.size() - at));
            if (step.status != Utf8Status::Accepted) {
                // Moving on by a single byte lets decoding pick up again after a malformed
                // character.
                ++at;
                continue;
            }
            if (!in_sequence) glyph_of.emplace(step.code_point, glyph);
            at += step.length;
        }
    }
    return glyph_of;
}

// The font that ATELIER_CONSOLE_FONT names, alone; else those of the font directories.
std::vector<std::string> candidate_fonts() {
    std::vector<std::string> found;
    if (const char* chosen = std::getenv("ATELIER_CONSOLE_FONT")) {
        // There is no fallback: if the named font is unusable, the directories are not searched.
        found.emplace_back(chosen);
        return found;
    }
    std::error_code ec;
    for (const char* dir : FONT_DIRECTORIES) {
        if (!std::filesystem::is_directory(dir, ec)) continue;
        std::vector<std::string> others;
        for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
            others.push_back(entry.path().string());
        // Directory iteration has no defined order; sorting makes the choice of font repeatable.
        std::sort(others.begin(), others.end());
        for (const char* name : PREFERRED_FONTS)
            for (const std::string& path : others)
                if (std::filesystem::path(path).filename().string().rfind(name, 0) == 0)
                    found.push_back(path);
        // Preferred fonts with 16 in their path are listed again here, which costs at most another
        // attempt to read them.
        for (const std::string& path : others)
            if (path.find("16") != std::string::npos) found.push_back(path);
    }
    return found;
}

}  // namespace

ConsoleFont read_console_font(const std::string& path) {
    ConsoleFont font;
    const std::vector<uint8_t> b = read_maybe_gzipped(path);
    PsfLayout l;
    if (!parse_layout(b, &l)) return font;
    const std::map<char32_t, size_t> table =
        l.has_table ? unicode_table(b, l) : std::map<char32_t, size_t>{};
    for (int code = 0; code < FONT_GLYPHS; ++code) {
        size_t glyph = static_cast<size_t>(code);  // a font without a table is in CP437 order
        if (l.has_table) {
            const auto it = table.find(cp437_to_unicode(static_cast<uint8_t>(code)));
            // The code stays without a glyph, yet the font still counts as loaded; callers have to
            // test has_glyph for each code.
            if (it == table.end()) continue;
            glyph = it->second;
        }
        // Without a table the code itself is the glyph number, and a PSF 2 font may hold fewer
        // than 256.
        if (glyph >= l.glyph_count) continue;
        std::copy_n(&b[l.glyph_start + glyph * l.glyph_bytes], FONT_HEIGHT, font.rows[code]);
        font.has_glyph[code] = true;
    }
    font.loaded = true;
    return font;
}

const ConsoleFont& console_font() {
    // A failed search is cached as well, so neither the search nor the warning is repeated.
    static const ConsoleFont font = [] {
        for (const std::string& path : candidate_fonts()) {
            ConsoleFont f = read_console_font(path);
            if (f.loaded) return f;
        }
        // Said once, when a picture of a text screen first needs the font.
        std::fprintf(stderr, "%s: %s: text in pictures and in the window is drawn as blocks\n",
                     program_invocation_short_name, NO_FONT_REASON);
        return ConsoleFont{};
    }();
    return font;
}

}  // namespace platform
