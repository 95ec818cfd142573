// mkhyper: writes a hypertext executable from a text source, or converts a UTF-8 text file to
// CP437 with CR LF line ends (the news file of the demo course).
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "tools/hypertext/cp437_text.h"
#include "tools/hypertext/hypertext_source.h"
#include "tools/hypertext/hypertext_writer.h"

namespace {

// 1 stands for a source that cannot be read, converted or written out; 2 comes from main alone,
// for a command line that does not parse.
constexpr int EXIT_FAULT = 1;
constexpr int EXIT_USAGE = 2;
// The largest value the uint16_t min_alloc_paragraphs can hold; parse_option compares against it
// before narrowing.
constexpr unsigned MAX_MIN_ALLOC = 0xFFFF;

constexpr const char* USAGE =
    "usage: mkhyper [--lf] [--header=3|5] [--relocations=segment|linear] [--min-alloc=N] "
    "SOURCE OUTPUT.EXE\n"
    "       mkhyper --text SOURCE.txt OUTPUT.TXT\n";

struct Arguments {
    tools::WriterOptions options;
    bool text_mode = false;
    std::string source;
    std::string output;
};

// Appends to contents rather than replacing it, so the caller passes an empty string. Binary mode
// keeps CR bytes, which convert_text strips itself.
bool read_file(const std::string& path, std::string& contents) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        contents.append(buffer, got);
    // fread returns 0 both at the end of the file and on an error; ferror tells the two apart and
    // has to be asked before fclose.
    const bool ok = std::ferror(file) == 0;
    std::fclose(file);
    return ok;
}

bool parse_option(std::string_view arg, Arguments& args) {
    if (arg == "--lf") {
        args.options.line_end = tools::LineEnd::LF;
    } else if (arg == "--text") {
        args.text_mode = true;
    } else if (arg == "--header=3") {
        args.options.header = tools::HeaderForm::THREE_PARAGRAPHS;
    } else if (arg == "--header=5") {
        args.options.header = tools::HeaderForm::FIVE_PARAGRAPHS;
    } else if (arg == "--relocations=segment") {
        args.options.relocations = tools::RelocationForm::SEGMENT_10H;
    } else if (arg == "--relocations=linear") {
        args.options.relocations = tools::RelocationForm::SEGMENT_0;
    } else if (arg.starts_with("--min-alloc=")) {
        // The copy gives strtoul a terminated string, which a string_view does not promise. Base 0
        // takes decimal, hexadecimal and octal: 256 and 0x100 are the same value, 010 is 8.
        const std::string value(arg.substr(std::strlen("--min-alloc=")));
        char* end = nullptr;
        const unsigned long n = std::strtoul(value.c_str(), &end, 0);
        // strtoul stops at the first character it cannot use, so *end must be the terminator: 12x
        // is refused. An empty value needs its own test because its *end is already the
        // terminator.
        if (value.empty() || *end != '\0' || n > MAX_MIN_ALLOC) return false;
        args.options.min_alloc_paragraphs = static_cast<uint16_t>(n);
    } else {
        return false;
    }
    return true;
}

// Options may stand before, between or after the two file names, and a later option overrides an
// earlier one of the same kind.
bool parse_arguments(int argc, char** argv, Arguments& args) {
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg.starts_with("--")) {
            if (!parse_option(arg, args)) return false;
        } else {
            files.emplace_back(arg);
        }
    }
    if (files.size() != 2) return false;
    args.source = files[0];
    args.output = files[1];
    return true;
}

// UTF-8 text, one line per source line, to CP437 lines ended by CR LF.
int convert_text(const std::string& path, const std::string& contents, const std::string& output) {
    std::vector<uint8_t> bytes;
    std::size_t line_number = 0;
    std::size_t start = 0;
    // Each pass handles one line and moves start past its LF. A last line without LF ends at the
    // end of the contents and still gets its CR LF; a final LF adds no empty line, since start
    // then equals the size.
    while (start < contents.size()) {
        std::size_t end = contents.find('\n', start);
        if (end == std::string::npos) end = contents.size();
        std::string_view line(contents.data() + start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        ++line_number;
        std::string cp437;
        // Saving waits until the loop is done, so a line that cannot be converted leaves no
        // partial output.
        if (!tools::utf8_to_cp437(line, cp437)) {
            std::fprintf(stderr, "mkhyper: %s:%zu: character without a CP437 form\n", path.c_str(),
                         line_number);
            return EXIT_FAULT;
        }
        bytes.insert(bytes.end(), cp437.begin(), cp437.end());
        bytes.push_back('\r');
        bytes.push_back('\n');
        start = end + 1;
    }
    if (!tools::save_file(output, bytes)) {
        std::fprintf(stderr, "mkhyper: cannot write %s\n", output.c_str());
        return EXIT_FAULT;
    }
    return 0;
}

int write_hypertext_file(const Arguments& args, const std::string& contents) {
    tools::HypertextSource source;
    tools::SourceError error;
    if (!tools::parse_hypertext_source(contents, source, error)) {
        if (error.line == 0) {
            std::fprintf(stderr, "mkhyper: %s: %s\n", args.source.c_str(), error.message.c_str());
        } else {
            std::fprintf(stderr, "mkhyper: %s:%zu: %s\n", args.source.c_str(), error.line,
                         error.message.c_str());
        }
        return EXIT_FAULT;
    }
    const std::vector<uint8_t> file = tools::write_hypertext(source, args.options);
    // An empty result is how the writer reports failure, so check_hypertext_source is run here for
    // the wording. When it finds nothing, the fixed range message is used.
    if (file.empty()) {
        std::string reason = tools::check_hypertext_source(source);
        if (reason.empty()) reason = "hypertext too large for the 16-bit paragraph range";
        std::fprintf(stderr, "mkhyper: %s: %s\n", args.source.c_str(), reason.c_str());
        return EXIT_FAULT;
    }
    if (!tools::save_file(args.output, file)) {
        std::fprintf(stderr, "mkhyper: cannot write %s\n", args.output.c_str());
        return EXIT_FAULT;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Arguments args;
    if (!parse_arguments(argc, argv, args)) {
        std::fputs(USAGE, stderr);
        return EXIT_USAGE;
    }
    std::string contents;
    if (!read_file(args.source, contents)) {
        std::fprintf(stderr, "mkhyper: cannot read %s\n", args.source.c_str());
        return EXIT_FAULT;
    }
    if (args.text_mode) return convert_text(args.source, contents, args.output);
    return write_hypertext_file(args, contents);
}
