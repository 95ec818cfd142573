/*
 * Decodes PNM images, reduces RGB pixels to palette indices, and carries out picture descriptions
 * line by line on one indexed image. read_pnm fills an RgbPicture, quantise turns it into an
 * IndexedImage, and a description's image line runs the two in that order. Nothing is kept between
 * calls. The two parsers return false with a reason on failure, and their output may then be
 * partly filled. The order of lines in a description matters, because each one acts on the image,
 * palette and bits as the lines before left them.
 */
#include "tools/picture/picture_source.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <sstream>

namespace tools {

namespace {

// Bounds the memory a header can ask for: 4096 x 4096 pixels of 3 bytes are 50,331,648 bytes.
constexpr int MAX_DIMENSION = 4096;
// Up to 255 a binary sample is one byte, which is how read_pnm reads it; PNM uses two bytes above
// that.
constexpr int MAX_PNM_VALUE = 255;

// The 16 colours of the PC's 16-colour modes, 8 bits a component.
constexpr PaletteEntry PC_COLOURS[16] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF}};

// Reads the next header number of a PNM file, passing blanks and comments.
bool pnm_number(std::istringstream& in, int* value) {
    // A comment is dropped up to its line end, and blanks one at a time. At the end of the data
    // peek gives EOF, which is neither, so the loop ends and the extraction below fails.
    for (;;) {
        const int c = in.peek();
        if (c == '#') {
            std::string skip;
            std::getline(in, skip);
        } else if (std::isspace(c)) {
            in.get();
        } else {
            break;
        }
    }
    // Stops at the first character after the digits and leaves it unread, which read_pnm relies on
    // after the header. A minus sign is accepted here, so callers test the range.
    return static_cast<bool>(in >> *value);
}

// Squared distance, enough for comparing and free of roots. The bytes are promoted to int, so
// differences may be negative, and the largest sum is 3 x 255 x 255 = 195075.
int distance(const PaletteEntry& a, const uint8_t* rgb) {
    const int dr = a.red - rgb[0], dg = a.green - rgb[1], db = a.blue - rgb[2];
    return dr * dr + dg * dg + db * db;
}

// Only a strictly smaller distance replaces the best entry, so among equals the lowest index wins.
// The search starts from entry 0, so count must be at least 1.
uint8_t nearest(const Palette& palette, int count, const uint8_t* rgb) {
    int best = 0;
    for (int i = 1; i < count; ++i)
        if (distance(palette[i], rgb) < distance(palette[best], rgb)) best = i;
    return static_cast<uint8_t>(best);
}

// The whole word must be a decimal number: for "12px" stoi uses 2 of 4 characters and the result
// is false. No digits or a number too large for int throws, which also gives false. *value may
// have been written on false.
bool parse_int(const std::string& word, int* value) {
    try {
        size_t used = 0;
        *value = std::stoi(word, &used, 10);
        return used == word.size();
    } catch (...) {
        return false;
    }
}

bool parse_colour(const std::string& word, PaletteEntry* e) {
    // Checking length and digits first keeps out signs and a 0x prefix, which stoul would accept,
    // and means that it cannot throw.
    if (word.size() != 6 || !std::all_of(word.begin(), word.end(), ::isxdigit)) return false;
    // Each cast keeps the low 8 bits: FF8000 gives FF, then 80 from FF80, then 00.
    const unsigned long v = std::stoul(word, nullptr, 16);
    *e = {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
    return true;
}

}  // namespace

bool read_pnm(const std::string& bytes, RgbPicture* out, std::string* reason) {
    std::istringstream in(bytes);
    std::string magic;
    in >> magic;
    const bool grey = magic == "P2" || magic == "P5";
    const bool ascii = magic == "P2" || magic == "P3";
    if (!grey && magic != "P3" && magic != "P6") {
        *reason = "not a PPM or PGM image (P2, P3, P5 or P6)";
        return false;
    }
    int w = 0, h = 0, max = 0;
    if (!pnm_number(in, &w) || !pnm_number(in, &h) || !pnm_number(in, &max) || w <= 0 || h <= 0 ||
        w > MAX_DIMENSION || h > MAX_DIMENSION || max <= 0 || max > MAX_PNM_VALUE) {
        *reason = "bad PNM header (sizes up to 4096, maximum value up to 255)";
        return false;
    }
    // Exactly one byte is dropped: a first sample may itself have the value of a blank and must
    // not be skipped.
    if (!ascii) in.get();  // the one blank after the header
    const int channels = grey ? 1 : 3;
    out->width = w;
    out->height = h;
    out->rgb.assign(size_t(w) * h * 3, 0);
    for (size_t i = 0; i < size_t(w) * h; ++i) {
        uint8_t c[3];
        for (int k = 0; k < channels; ++k) {
            int v = 0;
            if (ascii) {
                // -1 marks a missing sample, matching the negative value get() returns at the end,
                // so one test serves both forms. A negative number in the text is refused by it
                // too.
                if (!pnm_number(in, &v)) v = -1;
            } else {
                v = in.get();
            }
            if (v < 0) {
                *reason = "the image data ends early";
                return false;
            }
            // Scales to 0-255 after limiting the sample to max, so the result fits a byte: with
            // max 15, a 7 becomes 7 x 255 / 15 = 119.
            c[k] = static_cast<uint8_t>(std::min(v, max) * 255 / max);
        }
        for (int k = 0; k < 3; ++k)
            out->rgb[i * 3 + k] = c[grey ? 0 : k];
    }
    return true;
}

// Tries the most faithful way first: a brightness threshold for 1 bit, the picture's own colours
// if they fit, and otherwise a fixed palette. Expects rgb to hold width x height x 3 bytes, as
// read_pnm leaves it.
IndexedImage quantise(const RgbPicture& picture, int bits) {
    IndexedImage image = blank_image(picture.width, picture.height);
    const int colours = bits > 4 ? 256 : 1 << bits;
    const size_t n = size_t(picture.width) * picture.height;
    if (bits == 1) {
        image.palette[1] = {0xFF, 0xFF, 0xFF};
        for (size_t i = 0; i < n; ++i) {
            const uint8_t* c = &picture.rgb[i * 3];
            // The weights add up to 100, so the brightness stays within 0-255. Full green gives
            // 150 and becomes 1; full red gives 76 and becomes 0.
            image.pixels[i] = (c[0] * 30 + c[1] * 59 + c[2] * 11) / 100 >= 128 ? 1 : 0;
        }
        return image;
    }
    std::map<uint32_t, uint8_t> exact;
    // Stops at the first colour too many, at the 17th for 4 bits, so the map stays small and its
    // size tells the test below whether the colours fit.
    for (size_t i = 0; i < n && int(exact.size()) <= colours; ++i) {
        const uint8_t* c = &picture.rgb[i * 3];
        exact.emplace(uint32_t{c[0]} << 16 | uint32_t{c[1]} << 8 | c[2], 0);
    }
    if (int(exact.size()) <= colours) {
        uint8_t next = 0;
        // The map is ordered by RGB value, so the palette is too, wherever the colours stand in
        // the picture. With 256 colours next wraps to 0 only after the last entry has been stored.
        for (auto& [rgb, index] : exact) {
            index = next;
            image.palette[next++] = {static_cast<uint8_t>(rgb >> 16),
                                     static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb)};
        }
        for (size_t i = 0; i < n; ++i) {
            const uint8_t* c = &picture.rgb[i * 3];
            // Every pixel's colour is in the map, since the collecting loop reached the last pixel
            // whenever this branch is taken.
            image.pixels[i] = exact[uint32_t{c[0]} << 16 | uint32_t{c[1]} << 8 | c[2]];
        }
        return image;
    }
    if (bits > 4) {
        // 3 bits of red and green, 2 of blue.
        for (int i = 0; i < 256; ++i)
            image.palette[i] = {static_cast<uint8_t>((i >> 5) * 255 / 7),
                                static_cast<uint8_t>(((i >> 2) & 7) * 255 / 7),
                                static_cast<uint8_t>((i & 3) * 255 / 3)};
        for (size_t i = 0; i < n; ++i) {
            const uint8_t* c = &picture.rgb[i * 3];
            // The index has the same bit layout as the palette above: (200, 100, 50) gives 6, 3
            // and 0, so 6 x 32 + 3 x 4 + 0 = 204, whose entry is (218, 109, 0).
            image.pixels[i] = static_cast<uint8_t>((c[0] >> 5) << 5 | (c[1] >> 5) << 2 | c[2] >> 6);
        }
        return image;
    }
    // Takes the first entries of the table only: at 2 bits black, blue, green and cyan. Depths
    // above 4 have returned by now, so colours does not exceed the 16 entries.
    std::copy(PC_COLOURS, PC_COLOURS + colours, image.palette.begin());
    for (size_t i = 0; i < n; ++i)
        image.pixels[i] = nearest(image.palette, colours, &picture.rgb[i * 3]);
    return image;
}

bool parse_picture_description(const std::string& text, const std::string& base_dir,
                               PictureDescription* out, std::string* reason) {
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    // Set by a size or an image line. Until then there are no pixels to draw on, though colour
    // lines may already set the palette.
    bool sized = false;
    auto fail = [&](const std::string& message) {
        *reason = std::to_string(number) + ": " + message;
        return false;
    };
    while (std::getline(lines, line)) {
        // Blank and comment lines count too, so the number in a message matches the file.
        ++number;
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;)
            w.push_back(word);
        // A comment needs a line of its own. After a command, # is an extra word and makes the
        // word count wrong.
        if (w.empty() || w[0][0] == '#') continue;
        const std::string& op = w[0];
        // n[i] is the number in w[i + 1], or -1 if that word is none, so the range tests below
        // also refuse words. Each branch checks w.size() before it uses n, which keeps the index
        // valid.
        std::vector<int> n;
        for (size_t i = 1; i < w.size(); ++i) {
            int v = 0;
            n.push_back(parse_int(w[i], &v) ? v : -1);
        }
        if (op == "build" && w.size() == 2 && (w[1] == "earlier" || w[1] == "later")) {
            out->build = w[1] == "earlier" ? StubBuild::Earlier : StubBuild::Later;
        } else if (op == "bits" && w.size() == 2 && n[0] >= 1 && n[0] <= 8) {
            out->bits_per_pixel = n[0];
        } else if (op == "raw" && w.size() == 1) {
            out->raw = true;
        } else if (op == "size" && w.size() == 3 && n[0] > 0 && n[1] > 0 && n[0] <= MAX_DIMENSION &&
                   n[1] <= MAX_DIMENSION) {
            // blank_image replaces the whole image, so the palette is carried over by hand;
            // without this, colour lines before size would be lost.
            const Palette palette = out->image.palette;
            out->image = blank_image(n[0], n[1]);
            out->image.palette = palette;
            sized = true;
        } else if (op == "colour" && w.size() == 3 && n[0] >= 0 && n[0] < 256) {
            if (!parse_colour(w[2], &out->image.palette[n[0]]))
                return fail("a colour is six hex digits RRGGBB");
        } else if (op == "fill" && w.size() == 2 && n[0] >= 0 && n[0] < 256) {
            if (!sized) return fail("fill before size");
            std::fill(out->image.pixels.begin(), out->image.pixels.end(), uint8_t(n[0]));
        } else if (op == "rect" && w.size() == 6 && n[4] >= 0 && n[4] < 256 &&
                   std::all_of(n.begin(), n.end(), [](int v) { return v >= 0; })) {
            if (!sized) return fail("rect before size");
            // Corner and size may each be as large as an int: their sum is not.
            const int64_t x_end = std::min<int64_t>(int64_t{n[0]} + n[2], out->image.width);
            const int64_t y_end = std::min<int64_t>(int64_t{n[1]} + n[3], out->image.height);
            // The ends are cut to the image: a 20 x 20 rectangle at 630, 470 on 640 x 480 fills
            // columns 630-639 and rows 470-479. One that starts outside, or has a zero size, draws
            // nothing.
            for (int64_t y = n[1]; y < y_end; ++y)
                for (int64_t x = n[0]; x < x_end; ++x)
                    out->image.set(static_cast<int>(x), static_cast<int>(y),
                                   static_cast<uint8_t>(n[4]));
        } else if (op == "image" && w.size() == 2) {
            std::ifstream in(base_dir + "/" + w[1], std::ios::binary);
            std::stringstream bytes;
            bytes << in.rdbuf();
            RgbPicture rgb;
            std::string why;
            if (!in || !read_pnm(bytes.str(), &rgb, &why)) return fail(w[1] + ": " + why);
            // Replaces pixels and palette alike, so colour, fill and rect lines take effect on an
            // image only when they follow it.
            out->image = quantise(rgb, out->bits_per_pixel);
            sized = true;
        } else {
            // Reached by an unknown command and also by a known one with a wrong word count or a
            // number out of range.
            return fail("cannot read '" + line + "'");
        }
    }
    if (!sized) return fail("no size and no image");
    return true;
}

}  // namespace tools
