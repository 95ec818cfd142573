/*
 * Turns the words of a command line into a MachineConfig and the program's own arguments.
 * parse_machine_options runs getopt_long over the words and hands each option to Parser::option,
 * which checks its value and stores it. Checks that need several options together wait for
 * Parser::finish, so the order of, say, --svga and --adapter does not matter. The first failure
 * ends the parse with one message in ParsedOptions::error, and the config may then be only partly
 * filled. getopt_long keeps its position in globals of the process, so two parses must not run at
 * the same time.
 */
#include "platform/machine/machine_options.h"

#include <getopt.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>

namespace platform {

namespace {

// Present unless --no-env clears it; --env=COMSPEC=... replaces it in place.
constexpr const char* DEFAULT_COMSPEC = "COMSPEC=C:\\COMMAND.COM";
constexpr unsigned MIN_MEMORY_KB = 64, MAX_MEMORY_KB = 640;
constexpr unsigned LOWEST_MEMORY_TOP = 0x0300;  // room for DOS and a small program
// In paragraphs of 16 bytes, as is the lowest top: 0xA000 is 40960, the same end that --memory=640
// gives.
constexpr unsigned HIGHEST_MEMORY_TOP = 0xA000;
constexpr size_t MODE_DIGITS_MAX = 2;    // AL of INT 10h AH=00h
constexpr unsigned HIGHEST_MODE = 0x7F;  // bit 7 of AL asks the BIOS to keep video memory

// The DOS environment as separate NAME=VALUE strings, in the order in which they will lie in
// memory. Parser::finish packs them into the config's fixed buffer.
struct Environment {
    std::vector<std::string> strings{DEFAULT_COMSPEC};

    void set(const std::string& assignment) {
        // The name keeps its '=', so that `A=1` replaces `A=0` but leaves `AB=0` alone. Upper and
        // lower case count as different names.
        const std::string name = assignment.substr(0, assignment.find('=') + 1);
        for (std::string& s : strings) {
            if (s.compare(0, name.size(), name) == 0) {
                s = assignment;
                return;
            }
        }
        strings.push_back(assignment);
    }
};

// The whole text must be used up: "64K" stops at the K and gives nothing. The value is compared
// with the 32-bit limit before the cast, which would otherwise cut a larger one down to a wrong
// number. In base 16 strtoul also takes a 0x prefix, so "0x9000" and "9000" are the same.
std::optional<unsigned> parse_number(const std::string& text, int base) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    const unsigned long v = std::strtoul(text.c_str(), &end, base);
    if (*end != '\0' || v > 0xFFFFFFFFul) return std::nullopt;
    return static_cast<unsigned>(v);
}

// Reads the text as the DOS clock's own wall time and counts its seconds as if it were UTC, so
// that the host's time zone does not shift it. host_local_seconds gives its value on the same
// scale.
std::optional<int64_t> parse_clock(const std::string& text) {
    tm fields{};
    int consumed = 0;
    // %n is not among the 6 conversions counted; it stores how many characters were read.
    // Comparing that with the length refuses trailing text, such as the Z in 1999-12-31T23:59:59Z.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &fields.tm_year, &fields.tm_mon,
                    &fields.tm_mday, &fields.tm_hour, &fields.tm_min, &fields.tm_sec,
                    &consumed) != 6 ||
        consumed != static_cast<int>(text.size())) {
        return std::nullopt;
    }
    if (fields.tm_year < 1980 || fields.tm_year > 2099 || fields.tm_mon < 1 || fields.tm_mon > 12 ||
        fields.tm_mday < 1 || fields.tm_mday > 31 || fields.tm_hour > 23 || fields.tm_min > 59 ||
        fields.tm_sec > 59) {
        return std::nullopt;
    }
    // A tm counts years from 1900 and months from 0, so 1999-02 becomes 99 and 1.
    fields.tm_year -= 1900;
    fields.tm_mon -= 1;
    // Copied first, because timegm rewrites the fields when it normalises them. For 1999-02-30 it
    // gives 2 March, and 2 differs from 30.
    const int day = fields.tm_mday;
    const time_t seconds = timegm(&fields);
    tm check{};
    gmtime_r(&seconds, &check);
    if (check.tm_mday != day) return std::nullopt;  // a day the month does not have
    return static_cast<int64_t>(seconds);
}

// Adds the zone's offset, daylight saving included, to the UTC count: two hours east of UTC adds
// 7200 seconds. Read back as UTC, the sum shows the local time.
int64_t host_local_seconds() {
    const time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    return static_cast<int64_t>(now) + local.tm_gmtoff;
}

// One or two hex digits, nothing else: the form in which a BIOS mode number is written.
std::optional<unsigned> parse_mode_number(const std::string& text) {
    // strtoul would let a sign or a blank in front pass, so "+7" has to be stopped here, before
    // parse_number sees it.
    if (text.empty() || text.size() > MODE_DIGITS_MAX) return std::nullopt;
    for (char c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
    }
    return parse_number(text, 16);
}

// Gives the same spellings that --adapter takes, so that an error message can be typed back as an
// option.
const char* adapter_name(AdapterKind adapter) {
    switch (adapter) {
        case AdapterKind::Vga:
            return "vga";
        case AdapterKind::Ega:
            return "ega";
        case AdapterKind::Cga:
            return "cga";
        case AdapterKind::Hercules:
            return "hercules";
        case AdapterKind::Mda:
            return "mda";
        default:
            return "none";
    }
}

// The BIOS modes of the adapter, as "00 01 02 03".
std::string mode_list(const MachineConfig& c, VideoModeCheck has_mode) {
    std::string list;
    for (unsigned mode = 0; mode <= HIGHEST_MODE; ++mode) {
        if (!has_mode(c.adapter, static_cast<uint8_t>(mode), c.svga)) continue;
        // Exactly enough for a blank, two digits and the final zero; a HIGHEST_MODE above FF would
        // need more.
        char number[4];
        std::snprintf(number, sizeof number, "%s%02X", list.empty() ? "" : " ", mode);
        list += number;
    }
    return list;
}

bool copy_path(char (&target)[PATH_CAPACITY], const std::string& value) {
    // PATH_CAPACITY includes the final zero, so the longest path is one byte shorter. A refused
    // value leaves the target as it was.
    if (value.empty() || value.size() >= PATH_CAPACITY) return false;
    std::memcpy(target, value.c_str(), value.size() + 1);
    return true;
}

// The options' ids for getopt_long: -h is the only short one.
enum OptionId : int {
    OPTION_HELP = 'h',
    // Starts above every character code, so that no long option's id can be taken for a letter or
    // for the ':' and '?' that getopt_long returns on errors.
    OPTION_VERSION = 0x100,
    OPTION_DISPLAY,
    OPTION_ADAPTER,
    OPTION_SVGA,
    OPTION_MOUSE,
    OPTION_NO_MOUSE,
    OPTION_MEMORY,
    OPTION_MEMORY_TOP,
    OPTION_DOS_VERSION,
    OPTION_START_MODE,
    OPTION_ENV,
    OPTION_NO_ENV,
    OPTION_CLOCK,
    OPTION_SCRIPT,
    OPTION_SCREEN_OUT,
};

// The null flag pointer in each row makes getopt_long return the row's id. An exact name wins over
// a longer one that starts alike, so --memory is not mistaken for --memory-top. The row of zeros
// ends the table and must stay last.
constexpr option LONG_OPTIONS[] = {
    {"help", no_argument, nullptr, OPTION_HELP},
    {"version", no_argument, nullptr, OPTION_VERSION},
    {"display", required_argument, nullptr, OPTION_DISPLAY},
    {"adapter", required_argument, nullptr, OPTION_ADAPTER},
    {"svga", required_argument, nullptr, OPTION_SVGA},
    {"mouse", no_argument, nullptr, OPTION_MOUSE},
    {"no-mouse", no_argument, nullptr, OPTION_NO_MOUSE},
    {"memory", required_argument, nullptr, OPTION_MEMORY},
    {"memory-top", required_argument, nullptr, OPTION_MEMORY_TOP},
    {"dos-version", required_argument, nullptr, OPTION_DOS_VERSION},
    {"start-mode", required_argument, nullptr, OPTION_START_MODE},
    {"env", required_argument, nullptr, OPTION_ENV},
    {"no-env", no_argument, nullptr, OPTION_NO_ENV},
    {"clock", required_argument, nullptr, OPTION_CLOCK},
    {"script", required_argument, nullptr, OPTION_SCRIPT},
    {"screen-out", required_argument, nullptr, OPTION_SCREEN_OUT},
    {nullptr, 0, nullptr, 0},
};
// "+": the options end at the first word that is none (the program's FILE), so that what
// follows it, the DOS program's own switches among them, is left alone. ":": a missing value
// is told apart from an unknown option.
constexpr char SHORT_OPTIONS[] = "+:h";

// The state of one parse: option is called once for each option, then finish once. Both return
// false after putting a message in out.error, and nothing may be stored from further options after
// that.
struct Parser {
    VideoModeCheck has_mode = nullptr;
    ParsedOptions out;
    Environment environment;
    // Tells a mode that was asked for from the config's initial value, since finish picks a
    // default only when none was given.
    bool start_mode_given = false;

    // Returns false so that a caller can report and leave in a single return statement.
    bool fail(const std::string& message) {
        out.error = message;
        return false;
    }

    // Stores one option's value after checking it on its own. An option given twice simply stores
    // again, so the last one counts, except that --env strings with different names add up.
    bool option(int id, const std::string& value) {
        MachineConfig& c = out.config;
        switch (id) {
            case OPTION_HELP:
                // Only a flag: parsing goes on, so a bad option further along still sets the
                // error, and help and error can both be set in the result.
                out.help = true;
                break;
            case OPTION_VERSION:
                out.version = true;
                break;
            case OPTION_DISPLAY:
                if (value == "terminal")
                    c.display = DisplayKind::Terminal;
                else if (value == "window")
                    c.display = DisplayKind::Window;
                else if (value == "headless")
                    c.display = DisplayKind::Headless;
                else
                    return fail("--display takes terminal, window or headless, not '" + value +
                                "'");
                out.display_given = true;
                break;
            case OPTION_ADAPTER:
                if (value == "vga")
                    c.adapter = AdapterKind::Vga;
                else if (value == "ega")
                    c.adapter = AdapterKind::Ega;
                else if (value == "cga")
                    c.adapter = AdapterKind::Cga;
                else if (value == "hercules")
                    c.adapter = AdapterKind::Hercules;
                else if (value == "mda")
                    c.adapter = AdapterKind::Mda;
                else if (value == "none")
                    c.adapter = AdapterKind::None;
                else
                    return fail("--adapter takes vga, ega, cga, hercules, mda or none, not '" +
                                value + "'");
                break;
            case OPTION_SVGA:
                if (value == "paradise")
                    c.svga = SvgaChipset::Paradise;
                else if (value == "ati")
                    c.svga = SvgaChipset::Ati;
                else if (value == "trident")
                    c.svga = SvgaChipset::Trident;
                else if (value == "tseng")
                    c.svga = SvgaChipset::Tseng;
                else
                    return fail("--svga takes paradise, ati, trident or tseng, not '" + value +
                                "'");
                break;
            case OPTION_MOUSE:
                c.mouse_installed = true;
                break;
            case OPTION_NO_MOUSE:
                c.mouse_installed = false;
                break;
            case OPTION_MEMORY: {
                const auto kb = parse_number(value, 10);
                if (!kb || *kb < MIN_MEMORY_KB || *kb > MAX_MEMORY_KB) {
                    return fail("--memory takes a size in KB from 64 to 640, not '" + value + "'");
                }
                // 1 KB is 64 paragraphs: 640 gives 40960, or A000, and 64 gives 4096, or 1000 in
                // hex. The range check above keeps the product within 16 bits.
                c.memory_top_segment = static_cast<uint16_t>(*kb * 64);
                break;
            }
            case OPTION_MEMORY_TOP: {
                // Writes the same field as --memory, so whichever of the two comes later decides.
                const auto top = parse_number(value, 16);
                if (!top || *top < LOWEST_MEMORY_TOP || *top > HIGHEST_MEMORY_TOP) {
                    return fail("--memory-top takes a paragraph in hex from 0300 to A000, not '" +
                                value + "'");
                }
                c.memory_top_segment = static_cast<uint16_t>(*top);
                break;
            }
            case OPTION_DOS_VERSION: {
                unsigned major = 0, minor = 0;
                int consumed = 0;
                // Both numbers are needed: "5" converts only one and is refused, and "5.0x" fails
                // on its length. The minor number is taken as written, so 3.3 stores 3, not 30.
                if (std::sscanf(value.c_str(), "%u.%u%n", &major, &minor, &consumed) != 2 ||
                    consumed != static_cast<int>(value.size()) || major > 255 || minor > 255) {
                    return fail("--dos-version takes M.N, such as 5.0, not '" + value + "'");
                }
                c.dos_major = static_cast<uint8_t>(major);
                c.dos_minor = static_cast<uint8_t>(minor);
                break;
            }
            case OPTION_START_MODE: {
                const auto mode = parse_mode_number(value);
                if (!mode || *mode > HIGHEST_MODE)
                    return fail("--start-mode takes a video mode in hex (00 to 7F), not '" + value +
                                "'");
                c.start_mode = static_cast<uint8_t>(*mode);
                // Whether the adapter has this mode is left to finish, because --adapter may still
                // follow.
                start_mode_given = true;
                break;
            }
            case OPTION_ENV:
                // The search for '=' comes first, so front() is never called on an empty string.
                // An empty value, as in NAME=, is accepted.
                if (value.find('=') == std::string::npos || value.front() == '=') {
                    return fail("--env takes NAME=VALUE, not '" + value + "'");
                }
                environment.set(value);
                break;
            case OPTION_NO_ENV:
                // Drops what came before it, earlier --env strings included. Thus --no-env
                // --env=A=B leaves just A=B, while the reverse order leaves nothing.
                environment.strings.clear();
                break;
            case OPTION_CLOCK: {
                const auto seconds = parse_clock(value);
                if (!seconds)
                    return fail("--clock takes YYYY-MM-DDTHH:MM:SS (1980 to 2099), not '" + value +
                                "'");
                c.clock_given = true;
                c.clock_start_seconds = *seconds;
                break;
            }
            case OPTION_SCRIPT:
                if (!copy_path(c.script_path, value)) return fail("--script takes a file name");
                break;
            case OPTION_SCREEN_OUT:
                if (!copy_path(c.screen_out_path, value))
                    return fail("--screen-out takes a file name");
                break;
            default:
                return fail("unknown machine option (see --help)");
        }
        return true;
    }

    // Settles what depends on several options: the chipset against the adapter, the start mode,
    // the packed environment and the clock. It must run after the last option, and
    // parse_machine_options skips it when one has failed.
    bool finish() {
        MachineConfig& c = out.config;
        if (c.svga != SvgaChipset::None && c.adapter != AdapterKind::Vga) {
            return fail("--svga needs --adapter=vga");
        }
        // The monochrome adapters start in mode 07 and the others in 03. This default is not put
        // to has_mode, which is asked only about a mode that the user gave.
        if (!start_mode_given) {
            c.start_mode =
                (c.adapter == AdapterKind::Mda || c.adapter == AdapterKind::Hercules) ? 0x07 : 0x03;
        } else if (!has_mode(c.adapter, c.start_mode, c.svga)) {
            char mode[4];
            std::snprintf(mode, sizeof mode, "%02X", c.start_mode);
            return fail(std::string("--start-mode=") + mode +
                        ": --adapter=" + adapter_name(c.adapter) +
                        " has no such mode (its modes: " + mode_list(c, has_mode) + ")");
        }
        size_t used = 0;
        for (const std::string& s : environment.strings)
            used += s.size() + 1;
        // Each string takes its length plus a final zero, and one more zero closes the block. The
        // default COMSPEC string has 22 characters, so it needs 23 + 1 = 24 bytes. Checked before
        // any copying, so the buffer is not overrun.
        if (used + 1 > ENVIRONMENT_CAPACITY) return fail("the DOS environment is larger than 4 KB");
        size_t at = 0;
        for (const std::string& s : environment.strings) {
            std::memcpy(c.environment + at, s.c_str(), s.size() + 1);
            at += s.size() + 1;
        }
        // The empty string that ends a DOS environment. With no strings at all, this one byte is
        // the whole block and environment_bytes is 1.
        c.environment[at++] = '\0';
        c.environment_bytes = static_cast<uint16_t>(at);
        // The host's time is read only now and only without --clock, so a given clock makes the
        // start time repeatable.
        if (!c.clock_given) c.clock_start_seconds = host_local_seconds();
        return true;
    }
};

}  // namespace

ParsedOptions parse_machine_options(const std::vector<std::string>& arguments, bool on_a_tty,
                                    VideoModeCheck has_mode) {
    Parser p;
    p.has_mode = has_mode;
    // Set before the loop, so that a --display option overrides it.
    p.out.config.display = on_a_tty ? DisplayKind::Terminal : DisplayKind::Headless;
    // getopt_long's argv: a program name in front, the words as it may see them.
    std::vector<std::string> words{"program"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    // Pointers into the strings of `words`, taken after the last word is in: adding another could
    // move the strings and leave these dangling.
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    const int argc = static_cast<int>(words.size());
    optind = 0;  // glibc starts afresh, as each parse is a run of its own
    opterr = 0;  // the messages are ours, on one line
    for (;;) {
        // The index has to be noted before the call, which moves optind past the option. On the
        // first round optind is still 0, while the first real word is at 1.
        const int at = std::max(optind, 1);
        const int id = getopt_long(argc, argv.data(), SHORT_OPTIONS, LONG_OPTIONS, nullptr);
        if (id == -1) break;
        // The word that held the option: a long option whole, a short one as its letter.
        const std::string& word = words[static_cast<size_t>(std::min(at, argc - 1))];
        // optopt holds the letter of a short option that was refused, so "-x" is named as -x. A
        // long option is named by its whole word, with any =value attached.
        const std::string named =
            word.rfind("--", 0) == 0 ? word : std::string("-") + static_cast<char>(optopt);
        if (id == ':') {
            p.out.error = "machine option '" + named + "' takes a value (see --help)";
            return p.out;
        }
        // Covers an unknown name, an abbreviation that fits several options, and a value given to
        // an option that takes none, such as --mouse=1.
        if (id == '?') {
            p.out.error = "unknown or malformed machine option '" + named + "' (see --help)";
            return p.out;
        }
        // optarg is null for an option without a value, and a std::string must not be built from
        // null.
        if (!p.option(id, optarg ? optarg : "")) return p.out;
    }
    // optind now points at the first word that is no option, past a "--" if there was one. For
    // --mouse GAME.EXE /x it is 2, counting the name in front as 0, so GAME.EXE and /x are handed
    // on.
    p.out.program_arguments.assign(words.begin() + std::min(optind, argc), words.end());
    // The result can be dropped, since a failure has already left its message in out.error, which
    // the caller must look at.
    p.finish();
    return p.out;
}

// Written by hand, with the defaults in parentheses: a new option, range or default must be
// changed here as well as in the table and the checks above.
std::string machine_options_help() {
    return "Machine options (before the program's own arguments; --opt=value or --opt value;\n"
           "they end at the first other word, or after --):\n"
           "  --display=terminal|window|headless\n"
           "                        the front end; without it the terminal when standard\n"
           "                        input is one (drawn on /dev/tty when standard output\n"
           "                        is not), else headless, said on standard error\n"
           "  --adapter=vga|ega|cga|hercules|mda|none\n"
           "                        the display adapter (vga); none: no display, DOS and\n"
           "                        BIOS output printed as lines\n"
           "  --svga=paradise|ati|trident|tseng\n"
           "                        the VGA's super-VGA chipset (none)\n"
           "  --mouse, --no-mouse   a mouse driver is installed or not (installed)\n"
           "  --memory=KB           conventional memory in KB, 64 to 640 (640)\n"
           "  --memory-top=SEG      the paragraph where memory ends, in hex, 0300 to A000\n"
           "                        (A000)\n"
           "  --dos-version=M.N     what DOS reports as its version (5.0)\n"
           "  --start-mode=HEX      the video mode at start, one that the adapter has\n"
           "                        (03; 07 on mda/hercules)\n"
           "  --env=NAME=VALUE      a DOS environment string, repeatable\n"
           "                        (COMSPEC=C:\\COMMAND.COM)\n"
           "  --no-env              an empty DOS environment: no COMSPEC\n"
           "  --clock=YYYY-MM-DDTHH:MM:SS\n"
           "                        the DOS date and time at start (the host clock)\n"
           "  --script=FILE         headless input, one command a line\n"
           "  --screen-out=FILE     where headless screen dumps go (standard output)\n"
           "  -h, --help            show this help and exit\n"
           "      --version         show the version and exit\n";
}

}  // namespace platform
