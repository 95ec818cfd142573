// mkhyper: writes a hypertext executable from a text source, or converts a UTF-8 text file to
// CP437 with CR LF line ends (the news file of the demo course).
#include <getopt.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "tools/tool_options.h"

#include "tools/hypertext/cp437_text.h"
#include "tools/hypertext/hypertext_source.h"
#include "tools/hypertext/hypertext_writer.h"

namespace {

// The statuses are promised in HELP, so a change here needs one there. A script can tell a wrong
// command line (2) from a source or output that failed (1).
constexpr int EXIT_FAULT = 1;
constexpr int EXIT_USAGE = 2;

constexpr char HELP[] =
    "Usage: mkhyper [OPTION]... SOURCE OUTPUT.EXE\n"
    "       mkhyper --text SOURCE.txt OUTPUT.TXT\n"
    "Writes the hypertext executable OUTPUT.EXE from the text source SOURCE (UTF-8;\n"
    "its form is in tools/README.md): the reader's image frame, then the pages,\n"
    "button tables and records. With --text, converts a UTF-8 text file to CP437\n"
    "with CR LF line ends (the news file of a course).\n"
    "\n"
    "Options (--opt=value or --opt value):\n"
    "  --lf                  end the page lines with a bare LF instead of CR LF\n"
    "  --header=3|5          an MZ header of 3 paragraphs (relocation table at 1Ch,\n"
    "                        the default) or 5 (table at 40h)\n"
    "  --relocations=segment|linear\n"
    "                        the four relocation entries as 0010h:0016h.. (segment,\n"
    "                        the default) or 0000h:0116h.. (linear)\n"
    "  --min-alloc=N         the minimum allocation in paragraphs, 0 to 65535,\n"
    "                        decimal or 0x hex (the page index and one paragraph of\n"
    "                        history)\n"
    "  --text                convert SOURCE.txt to CP437 lines ended by CR LF\n"
    "  -h, --help            show this help and exit\n"
    "      --version         show the version and exit\n"
    "\n"
    "Exit status:\n"
    "  0     OUTPUT was written\n"
    "  1     SOURCE cannot be read or has an error (said with its line), or OUTPUT\n"
    "        cannot be written\n"
    "  2     bad options or arguments\n"
    "\n"
    "See also: man mkhyper, and the package's README.\n";

// These ids are the cases of take_option. Help uses the letter of its short form; the others start
// at 0x100, above any one-byte character, so a long-only option cannot be mistaken for a letter.
// Entries after OPTION_VERSION count on from it: OPTION_LF is 0x101.
enum OptionId : int {
    OPTION_HELP = 'h',
    OPTION_VERSION = 0x100,
    OPTION_LF,
    OPTION_TEXT,
    OPTION_HEADER,
    OPTION_RELOCATIONS,
    OPTION_MIN_ALLOC,
};

// A null flag makes getopt_long return the last field of the row, the id. An option marked
// required_argument takes its value as --header=5 or as --header 5. The row of zeros ends the
// table and must stay last.
constexpr option LONG_OPTIONS[] = {
    {"help", no_argument, nullptr, OPTION_HELP},
    {"version", no_argument, nullptr, OPTION_VERSION},
    {"lf", no_argument, nullptr, OPTION_LF},
    {"text", no_argument, nullptr, OPTION_TEXT},
    {"header", required_argument, nullptr, OPTION_HEADER},
    {"relocations", required_argument, nullptr, OPTION_RELOCATIONS},
    {"min-alloc", required_argument, nullptr, OPTION_MIN_ALLOC},
    {nullptr, 0, nullptr, 0},
};

// Filled by parse_arguments through take_option and only read afterwards. The options start with
// the defaults of WriterOptions, so an option that is not given leaves CR LF, the three-paragraph
// header and the 0010h relocations in place.
struct Arguments {
    tools::WriterOptions options;
    bool text_mode = false;
    bool help = false;
    bool version = false;
    // Both names stay empty when help or version is asked for, because parse_arguments returns
    // before it looks at them.
    std::string source;
    std::string output;
};

// Appends to contents without clearing it, so the caller passes an empty string. False means the
// file could not be opened or a read failed, and contents may then hold the part already read. An
// empty file succeeds and appends nothing.
bool read_file(const std::string& path, std::string& contents) {
    // Binary mode hands over the bytes unchanged, so a CR before an LF reaches convert_text, which
    // removes it itself.
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        contents.append(buffer, got);
    // fread returns 0 at the end of the file and on an error alike. Only ferror tells the two
    // apart, and it has to be asked before fclose gives up the stream.
    const bool ok = std::ferror(file) == 0;
    std::fclose(file);
    return ok;
}

// One option's value into `args`; the reason when it is not one of its values.
std::string take_option(int id, const std::string& value, Arguments& args) {
    switch (id) {
        case OPTION_HELP:
            args.help = true;
            break;
        case OPTION_VERSION:
            args.version = true;
            break;
        case OPTION_LF:
            args.options.line_end = tools::LineEnd::LF;
            break;
        case OPTION_TEXT:
            args.text_mode = true;
            break;
        case OPTION_HEADER:
            // The value is compared as text, so 03 or an empty value is refused as well.
            if (value == "3")
                args.options.header = tools::HeaderForm::THREE_PARAGRAPHS;
            else if (value == "5")
                args.options.header = tools::HeaderForm::FIVE_PARAGRAPHS;
            else
                return "--header takes 3 or 5, not '" + value + "'";
            break;
        case OPTION_RELOCATIONS:
            if (value == "segment")
                args.options.relocations = tools::RelocationForm::SEGMENT_10H;
            else if (value == "linear")
                args.options.relocations = tools::RelocationForm::SEGMENT_0;
            else
                return "--relocations takes segment or linear, not '" + value + "'";
            break;
        case OPTION_MIN_ALLOC:
            // The reason comes from parse_min_alloc itself. Without this option
            // min_alloc_paragraphs stays unset, and the writer derives the value from the layout.
            return tools::parse_min_alloc(value, &args.options.min_alloc_paragraphs);
        default:
            return "unknown option";
    }
    return "";
}

// The options and the two file names; the reason, on one line, when they are not right.
std::string parse_arguments(int argc, char** argv, Arguments& args) {
    const std::string reason = tools::parse_tool_options(
        argc, argv, LONG_OPTIONS,
        [&](int id, const std::string& value) { return take_option(id, value, args); });
    if (!reason.empty()) return reason;
    // Must come before the count of files, or mkhyper --help alone would be refused for lacking
    // SOURCE and OUTPUT.
    if (args.help || args.version) return "";
    // optind is getopt's index of the first argument left over after the options. With argc 4 and
    // optind 2 the two files are argv[2] and argv[3].
    const int files = argc - optind;
    if (files != 2) {
        return files < 2 ? "needs SOURCE and OUTPUT" : "takes two files, SOURCE and OUTPUT";
    }
    args.source = argv[optind];
    args.output = argv[optind + 1];
    return "";
}

// UTF-8 text, one line per source line, to CP437 lines ended by CR LF.
int convert_text(const std::string& path, const std::string& contents, const std::string& output) {
    // All lines are gathered before anything is saved, so a character that cannot be converted
    // leaves the output file untouched.
    std::vector<uint8_t> bytes;
    std::size_t line_number = 0;
    std::size_t start = 0;
    // A last line gets CR LF whether or not the source ends it, and a final LF adds no empty line:
    // for "a" and for "a" with LF, end is 1, start becomes 2 and the loop stops. Empty contents
    // give an empty file.
    while (start < contents.size()) {
        std::size_t end = contents.find('\n', start);
        if (end == std::string::npos) end = contents.size();
        std::string_view line(contents.data() + start, end - start);
        // The CR goes before conversion, since each line gets its own below; kept, it would appear
        // twice.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Counted before the conversion, so the first line is reported as 1.
        ++line_number;
        std::string cp437;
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

// Parses, builds the whole file in memory and saves it last, so a faulty source never reaches the
// output file. Each failure prints one message and returns EXIT_FAULT.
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
    // write_hypertext reports failure only by an empty result. The check is run again here to get
    // the reason in words.
    if (file.empty()) {
        std::string reason = tools::check_hypertext_source(source);
        // Covers an empty result for which the check gives no reason; without it the message would
        // end after the file name.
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
    const std::string usage_error = parse_arguments(argc, argv, args);
    // A usage error is reported before any file is opened, and before help: a bad option beside
    // --help still exits with 2.
    if (!usage_error.empty()) {
        std::fprintf(stderr, "mkhyper: %s (see mkhyper --help)\n", usage_error.c_str());
        return EXIT_USAGE;
    }
    // Passing args.help as the choice means that help wins when both options are given.
    if (args.help || args.version)
        return tools::print_help_or_version("mkhyper", HELP, args.help) ? 0 : EXIT_FAULT;
    std::string contents;
    if (!read_file(args.source, contents)) {
        std::fprintf(stderr, "mkhyper: cannot read %s\n", args.source.c_str());
        return EXIT_FAULT;
    }
    // The text conversion gets no writer options; line end, header form, relocations and
    // allocation matter only to the hypertext path.
    if (args.text_mode) return convert_text(args.source, contents, args.output);
    return write_hypertext_file(args, contents);
}
