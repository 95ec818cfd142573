// mkpicture: writes a self-displaying picture file from a PPM/PGM image, from a description,
// or one of the demo drawings.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/picture/demo_drawings.h"
#include "tools/picture/picture_source.h"
#include "tools/picture/picture_writer.h"

namespace {

constexpr int EXIT_BAD_INPUT = 1, EXIT_USAGE = 2;

constexpr char USAGE[] =
    "usage: mkpicture [--build=earlier|later] [--bits=1|2|3|4|8] [--raw] [--min-alloc=N]\n"
    "                 INPUT OUTPUT.EXE\n"
    "       mkpicture --demo=montage|cone OUTPUT.EXE\n"
    "INPUT is a PPM or PGM image (.ppm, .pgm, .pnm) or a picture description.\n";

int usage() {
    std::fputs(USAGE, stderr);
    return EXIT_USAGE;
}

// Replaces *bytes with the file's contents, read in binary so that pixel data come through
// unchanged.
bool read_file(const std::string& path, std::string* bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream s;
    s << in.rdbuf();
    *bytes = s.str();
    return true;
}

// The name alone decides whether the input is parsed as an image or as a description; the content
// is not looked at.
bool is_image_name(const std::string& path) {
    const std::string ext = std::filesystem::path(path).extension().string();
    return ext == ".ppm" || ext == ".pgm" || ext == ".pnm" || ext == ".PPM" || ext == ".PGM";
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> files;
    std::string demo, build_name, bits_text, min_alloc_text;
    bool raw = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Matches the prefix at the start of a and stores the rest, leaving *out untouched on a
        // mismatch. An option with nothing after its = leaves the string empty and so counts as
        // not given.
        auto value = [&](const char* prefix, std::string* out) {
            const std::string p(prefix);
            if (a.rfind(p, 0) != 0) return false;
            *out = a.substr(p.size());
            return true;
        };
        if (value("--demo=", &demo) || value("--build=", &build_name) ||
            value("--bits=", &bits_text) || value("--min-alloc=", &min_alloc_text)) {
            continue;
        }
        if (a == "--raw") {
            raw = true;
        } else if (a.rfind("--", 0) == 0) {
            return usage();
        } else {
            files.push_back(a);
        }
    }
    tools::PictureFile file;
    if (!demo.empty()) {
        // A demo brings its own build and depth, so the output is the one file name it takes.
        if (files.size() != 1 || !tools::make_demo_picture(demo, &file)) return usage();
    } else {
        if (files.size() != 2) return usage();
        if (!build_name.empty() && build_name != "earlier" && build_name != "later") return usage();
        // 0 means that no --bits was given. atoi also returns 0 for text that is not a number,
        // which the list below refuses.
        int bits = 0;
        if (!bits_text.empty()) {
            bits = std::atoi(bits_text.c_str());
            if (bits != 1 && bits != 2 && bits != 3 && bits != 4 && bits != 8) return usage();
        }
        std::string bytes, reason;
        if (!read_file(files[0], &bytes)) {
            std::fprintf(stderr, "mkpicture: %s: cannot be read\n", files[0].c_str());
            return EXIT_BAD_INPUT;
        }
        tools::PictureDescription d;
        if (is_image_name(files[0])) {
            tools::RgbPicture rgb;
            if (!tools::read_pnm(bytes, &rgb, &reason)) {
                std::fprintf(stderr, "mkpicture: %s: %s\n", files[0].c_str(), reason.c_str());
                return EXIT_BAD_INPUT;
            }
            d.bits_per_pixel = bits ? bits : 8;
            d.image = tools::quantise(rgb, d.bits_per_pixel);
        } else {
            // Set before the parse, so the parser is handed a description that already holds the
            // command line's depth.
            if (bits) d.bits_per_pixel = bits;
            // The parser gets the description's own directory: pictures/a.txt gives pictures,
            // while a bare a.txt has an empty parent and gives a dot.
            const std::string dir = std::filesystem::path(files[0]).parent_path().string();
            if (!tools::parse_picture_description(bytes, dir.empty() ? "." : dir, &d, &reason)) {
                std::fprintf(stderr, "mkpicture: %s:%s\n", files[0].c_str(), reason.c_str());
                return EXIT_BAD_INPUT;
            }
        }
        // Applied after the parse, so --build wins over whatever build d holds by then. Raw is
        // different: it is on when either the option or d asks for it.
        if (!build_name.empty())
            d.build = build_name == "earlier" ? tools::StubBuild::Earlier : tools::StubBuild::Later;
        // The result replaces the whole of file, so a minimum allocation from the command line has
        // to be set after this call.
        file = tools::make_picture(d.image, d.build, d.bits_per_pixel, raw || d.raw);
        if (!min_alloc_text.empty())
            file.min_extra_paragraphs = static_cast<uint16_t>(std::atoi(min_alloc_text.c_str()));
    }
    const std::vector<uint8_t> out = tools::write_picture_file(file);
    // files.back() is the output in both modes: a demo's only name, otherwise the second of two.
    // Opening it this late means that input refused above leaves an existing output file as it
    // was.
    std::ofstream o(files.back(), std::ios::binary);
    o.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
    if (!o) {
        std::fprintf(stderr, "mkpicture: %s: cannot be written\n", files.back().c_str());
        return EXIT_BAD_INPUT;
    }
    return 0;
}
