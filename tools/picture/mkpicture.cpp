// mkpicture: writes a self-displaying picture file from a PPM/PGM image, from a description,
// or one of the demo drawings.
#include <getopt.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tools/picture/demo_drawings.h"
#include "tools/picture/picture_source.h"
#include "tools/picture/picture_writer.h"
#include "tools/tool_options.h"

namespace {

// HELP lists these numbers under its exit statuses; keep the two in step.
constexpr int EXIT_BAD_INPUT = 1, EXIT_USAGE = 2;

constexpr char HELP[] =
    "Usage: mkpicture [OPTION]... INPUT OUTPUT.EXE\n"
    "       mkpicture --demo=montage|cone OUTPUT.EXE\n"
    "Writes the self-displaying picture OUTPUT.EXE, which picstub (earlier build) or\n"
    "picstub-svga (later build) shows, from INPUT: a PPM or PGM image (.ppm, .pgm,\n"
    ".pnm; P2, P3, P5 or P6) or a picture description (its form is in\n"
    "tools/picture/README.md); or one of the demo course's drawings.\n"
    "\n"
    "Options (--opt=value or --opt value):\n"
    "  --build=earlier|later the display program's build (later)\n"
    "  --bits=1|2|3|4|8      bits per pixel (8, or the description's)\n"
    "  --raw                 rows without run-length coding\n"
    "  --min-alloc=N         the MZ header's minimum extra paragraphs, 0 to 65535\n"
    "                        (256)\n"
    "  --demo=montage|cone   a drawing of the demo course instead of INPUT\n"
    "  -h, --help            show this help and exit\n"
    "      --version         show the version and exit\n"
    "\n"
    "Exit status:\n"
    "  0     OUTPUT was written\n"
    "  1     INPUT cannot be read or has an error (said with its line), or OUTPUT\n"
    "        cannot be written\n"
    "  2     bad options or arguments\n"
    "\n"
    "See also: man mkpicture, and the package's README.\n";

// The ids link the rows of LONG_OPTIONS to the cases of take_option. Starting at 0x100 keeps the
// long-only options clear of letters such as the h of help, and a new entry at the end leaves the
// others unchanged.
enum OptionId : int {
    OPTION_HELP = 'h',
    OPTION_VERSION = 0x100,
    OPTION_BUILD,
    OPTION_BITS,
    OPTION_RAW,
    OPTION_MIN_ALLOC,
    OPTION_DEMO,
};

// An option needs three things to work: an id above, a row here and a case in take_option. A row
// without a case ends in "unknown option". The zero row marks the end of the table for
// getopt_long.
constexpr option LONG_OPTIONS[] = {
    {"help", no_argument, nullptr, OPTION_HELP},
    {"version", no_argument, nullptr, OPTION_VERSION},
    {"build", required_argument, nullptr, OPTION_BUILD},
    {"bits", required_argument, nullptr, OPTION_BITS},
    {"raw", no_argument, nullptr, OPTION_RAW},
    {"min-alloc", required_argument, nullptr, OPTION_MIN_ALLOC},
    {"demo", required_argument, nullptr, OPTION_DEMO},
    {nullptr, 0, nullptr, 0},
};

// What the command line said, with "not given" kept apart from every value that can be given. main
// needs this to decide between an option and what the description or the defaults supply.
struct Arguments {
    std::vector<std::string> files;
    // Empty means no demo was asked for. take_option refuses an empty value, so the two cases
    // cannot be confused.
    std::string demo;
    // Unset leaves the build to the description, or to the default of PictureDescription for an
    // image.
    std::optional<tools::StubBuild> build;
    int bits = 0;  // 0: the default, or the description's
    bool raw = false;
    std::optional<uint16_t> min_alloc;
    bool help = false, version = false;
};

// One option's value into `args`; the reason when it is not one of its values.
std::string take_option(int id, const std::string& value, Arguments& args) {
    switch (id) {
        case OPTION_HELP:
            args.help = true;
            break;
        case OPTION_VERSION:
            args.version = true;
            break;
        case OPTION_BUILD:
            if (value == "earlier")
                args.build = tools::StubBuild::Earlier;
            else if (value == "later")
                args.build = tools::StubBuild::Later;
            else
                return "--build takes earlier or later, not '" + value + "'";
            break;
        case OPTION_BITS:
            // Each accepted value is a single digit, which is what makes the subtraction below
            // enough to convert it: "4" gives 4. The values 5, 6 and 7 are refused here.
            if (value == "1" || value == "2" || value == "3" || value == "4" || value == "8")
                args.bits = value[0] - '0';
            else
                return "--bits takes 1, 2, 3, 4 or 8, not '" + value + "'";
            break;
        case OPTION_RAW:
            args.raw = true;
            break;
        case OPTION_MIN_ALLOC:
            return tools::parse_min_alloc(value, &args.min_alloc);
        case OPTION_DEMO:
            // The names are checked here so that a wrong one is a usage error with status 2,
            // before main asks for the drawing. A new drawing needs its name added here as well.
            if (value != "montage" && value != "cone")
                return "--demo takes montage or cone, not '" + value + "'";
            args.demo = value;
            break;
        default:
            return "unknown option";
    }
    return "";
}

// The options and the file names; the reason, on one line, when they are not right.
std::string parse_arguments(int argc, char** argv, Arguments& args) {
    const std::string reason = tools::parse_tool_options(
        argc, argv, LONG_OPTIONS,
        [&](int id, const std::string& value) { return take_option(id, value, args); });
    if (!reason.empty()) return reason;
    // Returns before the files are counted, so help and version work with no file names.
    if (args.help || args.version) return "";
    // Everything from optind on is a file name, in the order given: INPUT then OUTPUT, or OUTPUT
    // alone with --demo.
    args.files.assign(argv + optind, argv + argc);
    // Set from args.demo after all options are parsed, so --demo may stand anywhere among them.
    const size_t wanted = args.demo.empty() ? 2 : 1;
    if (args.files.size() < wanted)
        return args.demo.empty() ? "needs INPUT and OUTPUT" : "needs OUTPUT";
    if (args.files.size() > wanted)
        return args.demo.empty() ? "takes two files, INPUT and OUTPUT"
                                 : "takes one file with --demo, OUTPUT";
    return "";
}

// Replaces *bytes with the whole file and leaves it alone when the file cannot be opened. An empty
// file counts as read; it is the parser that then refuses it.
bool read_file(const std::string& path, std::string* bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream s;
    s << in.rdbuf();
    *bytes = s.str();
    return true;
}

bool is_image_name(const std::string& path) {
    const std::string ext = std::filesystem::path(path).extension().string();
    return ext == ".ppm" || ext == ".pgm" || ext == ".pnm" || ext == ".PPM" || ext == ".PGM";
}

}  // namespace

int main(int argc, char** argv) {
    Arguments args;
    const std::string usage_error = parse_arguments(argc, argv, args);
    if (!usage_error.empty()) {
        std::fprintf(stderr, "mkpicture: %s (see mkpicture --help)\n", usage_error.c_str());
        return EXIT_USAGE;
    }
    if (args.help || args.version)
        return tools::print_help_or_version("mkpicture", HELP, args.help) ? 0 : EXIT_BAD_INPUT;
    // Parsing has already fixed the number of names at one with --demo and two without, so
    // files[0] and files.back() below exist.
    const std::vector<std::string>& files = args.files;
    tools::PictureFile file;
    if (!args.demo.empty()) {
        // The result needs no test, as take_option lets only montage and cone through, and these
        // are the names the function knows.
        tools::make_demo_picture(args.demo, &file);
    } else {
        std::string bytes, reason;
        if (!read_file(files[0], &bytes)) {
            std::fprintf(stderr, "mkpicture: %s: cannot be read\n", files[0].c_str());
            return EXIT_BAD_INPUT;
        }
        // Both kinds of input end up in this one description, so the steps after the branch need
        // not know which it was.
        tools::PictureDescription d;
        if (is_image_name(files[0])) {
            tools::RgbPicture rgb;
            if (!tools::read_pnm(bytes, &rgb, &reason)) {
                std::fprintf(stderr, "mkpicture: %s: %s\n", files[0].c_str(), reason.c_str());
                return EXIT_BAD_INPUT;
            }
            // An image has no bits of its own, so 0 becomes 8 here. The depth must be settled
            // first, because quantise picks the palette by it.
            d.bits_per_pixel = args.bits ? args.bits : 8;
            d.image = tools::quantise(rgb, d.bits_per_pixel);
        } else {
            // Set before the parse, since an image line in the description is quantised with the
            // bits in force when it is reached.
            if (args.bits) d.bits_per_pixel = args.bits;
            // Images named in a description are looked up beside it: art/cone.txt gives art. A
            // bare file name has an empty parent, which becomes "." because the parser puts a
            // slash after the directory.
            const std::string dir = std::filesystem::path(files[0]).parent_path().string();
            if (!tools::parse_picture_description(bytes, dir.empty() ? "." : dir, &d, &reason)) {
                // No blank after the colon: the reason already begins with the line number, so the
                // message reads name:3: and then the text.
                std::fprintf(stderr, "mkpicture: %s:%s\n", files[0].c_str(), reason.c_str());
                return EXIT_BAD_INPUT;
            }
        }
        // Applied after the parse, so --build overrides a build line of the description.
        if (args.build) d.build = *args.build;
        // Either source can ask for raw rows, and neither can cancel the other's wish.
        file = tools::make_picture(d.image, d.build, d.bits_per_pixel, args.raw || d.raw);
        // Has to follow make_picture, which returns a whole new PictureFile and would overwrite an
        // earlier setting.
        if (args.min_alloc) file.min_extra_paragraphs = *args.min_alloc;
    }
    const std::vector<uint8_t> out = tools::write_picture_file(file);
    // files.back() is OUTPUT in both forms of the command. It is opened only now, so an input
    // error leaves an existing output file as it was.
    std::ofstream o(files.back(), std::ios::binary);
    o.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
    // A failed open leaves the stream in a failed state and the write does nothing, so this test
    // covers the open too.
    if (!o) {
        std::fprintf(stderr, "mkpicture: %s: cannot be written\n", files.back().c_str());
        return EXIT_BAD_INPUT;
    }
    return 0;
}
