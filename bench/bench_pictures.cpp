/*
 * Builds the test pictures by writing an input file for mkpicture and running it. make_picture is
 * the way in: noise becomes a grey image and is passed with the build and bits as options, while
 * bands and the 1 x 1 picture become a text description that holds those settings itself. The
 * table of modes supplies the sizes, colours and names, and the same table later tells the drawing
 * figure how to start each program and what its dump must show. The contents are computed without
 * any outside input, so repeated runs compare like with like.
 */
#include "bench/bench_pictures.h"

#include <cstdint>

#include "bench/bench_process.h"

namespace bench {

namespace {

// Both screen heights in the table divide by 8, into 60 and 25 bands, so the last band ends
// exactly at the bottom edge.
constexpr int BAND_LINES = 8;
// Must not be 0: the shifts and exclusive-ors would then give 0 for ever, and the noise would be
// one flat colour.
constexpr uint32_t NOISE_SEED = 0x2545F491u;

// A fixed sequence, so that every run measures the same picture.
uint32_t next_random(uint32_t* state) {
    uint32_t x = *state;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return *state = x;
}

// A grey image (PGM) whose pixels take 2^bits levels at random: mkpicture makes those levels
// the palette, so that every pixel keeps its random colour index.
std::string noise_image(const PictureMode& mode) {
    // Spreads the levels evenly over 0 to 255: 4 bits give 16 levels in steps of 17, the highest
    // 15 * 17 = 255, and 8 bits give 256 levels in steps of 1. At least 1 bit is needed, or the
    // step would divide by zero.
    const uint32_t levels = 1u << mode.bits;
    const uint32_t step = 255 / (levels - 1);
    std::string pgm =
        "P5\n" + std::to_string(mode.width) + " " + std::to_string(mode.height) + "\n255\n";
    // Starts afresh for each image, so a picture does not depend on which ones were made before
    // it.
    uint32_t state = NOISE_SEED;
    for (int i = 0; i < mode.width * mode.height; ++i)
        pgm.push_back(static_cast<char>(next_random(&state) % levels * step));
    return pgm;
}

// For the 1 x 1 picture this head is the whole description; the bands add their rectangles to it.
std::string description_head(const PictureMode& mode, int width, int height) {
    return "build " + mode.build + "\nbits " + std::to_string(mode.bits) + "\nsize " +
           std::to_string(width) + " " + std::to_string(height) + "\nfill 0\n";
}

std::string bands_description(const PictureMode& mode) {
    std::string d = description_head(mode, mode.width, mode.height);
    const int colours = 1 << mode.bits;
    for (int y = 0; y < mode.height; y += BAND_LINES) {
        // Neighbouring bands always differ: the colours run 1, 8, 15, 6 and so on with 16 colours.
        // As 7 shares no factor with 16 or 256, no colour returns before all have been used.
        const int colour = (y / BAND_LINES * 7 + 1) % colours;
        d += "rect 0 " + std::to_string(y) + " " + std::to_string(mode.width) + " " +
             std::to_string(BAND_LINES) + " " + std::to_string(colour) + "\n";
    }
    return d;
}

}  // namespace

// Built at the first call and kept, so the reference stays valid. The order here is the order of
// the rows in the table. Each dump_mode must be unique, because make_picture forms file names from
// it.
const std::vector<PictureMode>& picture_modes() {
    static const std::vector<PictureMode> modes = {
        {.name = "640x480 16 colours",
         .program = "picstub-svga",
         .build = "later",
         .bits = 4,
         .width = 640,
         .height = 480,
         .options = {},
         .switches = {},
         .dump_mode = "12",
         .screen_bytes_per_line = 80},
        {.name = "320x200 256 colours",
         .program = "picstub",
         .build = "earlier",
         .bits = 8,
         .width = 320,
         .height = 200,
         .options = {},
         .switches = {},
         .dump_mode = "13",
         .screen_bytes_per_line = 320},
        {.name = "640x480 256 colours super-VGA",
         .program = "picstub-svga",
         .build = "later",
         .bits = 8,
         .width = 640,
         .height = 480,
         .options = {"--svga=paradise"},
         .switches = {"/PAR"},
         .dump_mode = "5F",
         .screen_bytes_per_line = 640},
    };
    return modes;
}

const char* content_name(Content content) {
    switch (content) {
        case Content::OnePixel:
            return "1x1";
        case Content::Noise:
            return "noise";
        case Content::Bands:
            return "bands";
    }
    return "";
}

std::string make_picture(const std::string& mkpicture, const std::string& directory,
                         const PictureMode& mode, Content content, std::string* error) {
    // An 8.3 name, as the package's pictures have: the content's letter and the mode.
    const char letter = content == Content::OnePixel ? 'P' : content == Content::Noise ? 'N' : 'B';
    // Noise in mode 12 gives N12.pgm, N12.EXE and N12.err in the directory.
    const std::string stem = directory + "/" + letter + mode.dump_mode;
    std::string input;
    std::vector<std::string> argv = {mkpicture};
    if (content == Content::Noise) {
        input = stem + ".pgm";
        if (!write_file(input, noise_image(mode))) {
            *error = "cannot write " + input;
            return {};
        }
        argv.push_back("--build=" + mode.build);
        argv.push_back("--bits=" + std::to_string(mode.bits));
    } else {
        input = stem + ".txt";
        const std::string text =
            content == Content::Bands ? bands_description(mode) : description_head(mode, 1, 1);
        if (!write_file(input, text)) {
            *error = "cannot write " + input;
            return {};
        }
    }
    const std::string output = stem + ".EXE";
    argv.push_back(input);
    argv.push_back(output);
    Spawn spawn;
    spawn.argv = argv;
    // Kept in a file so that a failure can quote what mkpicture said.
    spawn.stderr_path = stem + ".err";
    const Finished f = run(spawn);
    if (f.status != 0) {
        std::string message = read_file(spawn.stderr_path);
        // Only the first line is quoted, so that the row's reason stays on one line of the table.
        if (const size_t nl = message.find('\n'); nl != std::string::npos) message.resize(nl);
        *error = "mkpicture failed on " + input + ": " + message;
        return {};
    }
    // Drops the directory and the slash that the stem added, so `directory` must come without a
    // slash at its end. Callers start the picture program in that directory and need the bare
    // name.
    return output.substr(directory.size() + 1);
}

}  // namespace bench
