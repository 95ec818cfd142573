// The machine options that every program takes before its own arguments.
#include "platform/machine/machine_options.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "platform/board/board.h"

namespace platform {
namespace {

// The tests parse as if there were no terminal unless they say otherwise, so the default display
// comes out Headless wherever they run. The parser gets adapter_has_mode as an argument, and start
// modes are judged through it.
ParsedOptions parse(const std::vector<std::string>& arguments, bool on_a_tty = false) {
    return parse_machine_options(arguments, on_a_tty, adapter_has_mode);
}

// The environment as DOS gets it: its strings, each with its NUL, then the empty one.
std::string environment_of(const MachineConfig& c) {
    // The length has to be passed: the block holds a NUL after each string, and a std::string made
    // from the pointer alone would end at the first one and hide the later variables.
    return std::string(c.environment, c.environment_bytes);
}

// The cases look at different fields, so each carries its own predicate. A predicate cannot be
// printed, which is why `what` stands beside it for the failure message.
struct GoodCase {
    std::vector<std::string> arguments;
    std::function<bool(const MachineConfig&)> holds;
    const char* what;
};

TEST(MachineOptions, GoodOptionsSetTheMachine) {
    using C = const MachineConfig&;
    // The bases differ between options: --start-mode=13 is hex and gives 0x13 (19), while
    // --dos-version=3.30 is decimal and gives minor 30. --svga=paradise comes before its
    // --adapter=vga to show that the pair is accepted in that order too.
    const GoodCase cases[] = {
        {{"--display=terminal"}, [](C c) { return c.display == DisplayKind::Terminal; }, "display"},
        {{"--display=window"}, [](C c) { return c.display == DisplayKind::Window; }, "window"},
        {{"--display=headless"},
         [](C c) { return c.display == DisplayKind::Headless; },
         "headless"},
        {{"--adapter=ega"}, [](C c) { return c.adapter == AdapterKind::Ega; }, "ega"},
        {{"--adapter=cga"}, [](C c) { return c.adapter == AdapterKind::Cga; }, "cga"},
        {{"--adapter=none"}, [](C c) { return c.adapter == AdapterKind::None; }, "none"},
        {{"--svga=tseng"}, [](C c) { return c.svga == SvgaChipset::Tseng; }, "svga on the vga"},
        {{"--svga=paradise", "--adapter=vga"},
         [](C c) { return c.svga == SvgaChipset::Paradise; },
         "svga before the adapter"},
        {{"--no-mouse"}, [](C c) { return !c.mouse_installed; }, "no mouse"},
        {{"--no-mouse", "--mouse"}, [](C c) { return c.mouse_installed; }, "the last one counts"},
        {{"--dos-version=3.30"},
         [](C c) { return c.dos_major == 3 && c.dos_minor == 30; },
         "dos version"},
        {{"--start-mode=13"}, [](C c) { return c.start_mode == 0x13; }, "start mode in hex"},
        {{"--adapter=ega", "--start-mode=7"},
         [](C c) { return c.start_mode == 0x07; },
         "a start mode given is kept"},
        {{"--script=in.txt", "--screen-out=out.txt"},
         [](C c) {
             // The std::string around the path makes == compare characters; between two C strings
             // it would compare addresses.
             return std::string(c.script_path) == "in.txt" &&
                    std::string(c.screen_out_path) == "out.txt";
         },
         "files"},
    };
    for (const GoodCase& c : cases) {
        const ParsedOptions p = parse(c.arguments);
        // EXPECT rather than ASSERT, so that one failing case does not keep the rest of the table
        // from running.
        EXPECT_EQ(p.error, "") << c.what;
        EXPECT_TRUE(c.holds(p.config)) << c.what;
    }
}

TEST(MachineOptions, Defaults) {
    const ParsedOptions p = parse({});
    // The checks below read p.config, which says nothing about defaults if the parse was refused,
    // so the test stops here in that case.
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(p.config.display, DisplayKind::Headless);
    // The same empty command line on a terminal: the tty flag alone turns the default from
    // Headless to Terminal.
    EXPECT_EQ(parse({}, true).config.display, DisplayKind::Terminal);
    EXPECT_EQ(p.config.adapter, AdapterKind::Vga);
    EXPECT_EQ(p.config.svga, SvgaChipset::None);
    EXPECT_TRUE(p.config.mouse_installed);
    // A segment counts 16-byte paragraphs: 0xA000 * 16 = 655360 bytes, the full 640 KiB.
    EXPECT_EQ(p.config.memory_top_segment, 0xA000);
    EXPECT_EQ(p.config.dos_major, 5);
    EXPECT_EQ(p.config.dos_minor, 0);
    EXPECT_FALSE(p.help);
    // The 24 counts 22 characters of COMSPEC=C:\COMMAND.COM, the NUL that ends them and the NUL of
    // the empty string that closes the block. Without the count the expected string would lose
    // both NULs.
    EXPECT_EQ(environment_of(p.config), std::string("COMSPEC=C:\\COMMAND.COM\0\0", 24));
    EXPECT_FALSE(p.config.clock_given);
    // The start is local time counted as if it were UTC, so it differs from time() by the host's
    // zone offset. Offsets reach 14 hours, and the extra 60 seconds cover the time between the
    // parse and this call.
    EXPECT_LE(std::abs(p.config.clock_start_seconds - time(nullptr)), 14 * 3600 + 60)
        << "the host's local time";

    // The default start mode follows the adapter: 07 for mda and hercules, 03 for the others,
    // --adapter=none included.
    struct ModeCase {
        const char* adapter;
        uint8_t start_mode;
    };
    for (const ModeCase c :
         {ModeCase{"--adapter=vga", 0x03}, ModeCase{"--adapter=ega", 0x03},
          ModeCase{"--adapter=cga", 0x03}, ModeCase{"--adapter=none", 0x03},
          ModeCase{"--adapter=mda", 0x07}, ModeCase{"--adapter=hercules", 0x07}}) {
        EXPECT_EQ(parse({c.adapter}).config.start_mode, c.start_mode) << c.adapter;
    }
    EXPECT_TRUE(parse({"--help"}).help);
}

// The block starts with COMSPEC, and the options change it from left to right. --env replaces a
// variable of the same name or else adds one at the end; --no-env drops what is there so far, so
// A=1 survives after it but not before it.
TEST(MachineOptions, EnvironmentOptionsApplyInOrder) {
    struct EnvCase {
        std::vector<std::string> arguments;
        std::string environment;
    };
    using namespace std::string_literals;
    // The s suffix keeps the NULs inside the literals. An empty environment is the closing empty
    // string alone, one NUL. A name ends at the first "=", so A=x=y sets A to x=y. When adding a
    // case, do not let a name starting with an octal digit follow \0 directly: the escape would
    // swallow the digit.
    const EnvCase cases[] = {
        {{"--env=PROMPT=$P$G"}, "COMSPEC=C:\\COMMAND.COM\0PROMPT=$P$G\0\0"s},
        {{"--env=COMSPEC=C:\\DOS\\SH.COM"}, "COMSPEC=C:\\DOS\\SH.COM\0\0"s},
        {{"--no-env"}, "\0"s},
        {{"--no-env", "--env=A=1", "--env=B="}, "A=1\0B=\0\0"s},
        {{"--env=A=1", "--no-env"}, "\0"s},
        {{"--env=A=1", "--env=A=2"}, "COMSPEC=C:\\COMMAND.COM\0A=2\0\0"s},
        {{"--env=A=x=y"}, "COMSPEC=C:\\COMMAND.COM\0A=x=y\0\0"s},
    };
    for (const EnvCase& c : cases) {
        const ParsedOptions p = parse(c.arguments);
        EXPECT_EQ(p.error, "") << c.arguments[0];
        EXPECT_EQ(environment_of(p.config), c.environment) << c.arguments[0];
    }
    // A variable of 5002 characters does not fit. The parse must fail with a message about the
    // environment, not cut the value short.
    const ParsedOptions full = parse({"--env=X=" + std::string(5000, 'x')});
    EXPECT_NE(full.error.find("environment"), std::string::npos) << full.error;
}

// --memory takes decimal KiB and becomes a segment by 64 paragraphs per KiB: 512 * 64 = 32768 =
// 0x8000. --memory-top takes the segment itself in hex and goes lower: FFF is 65520 bytes, just
// under the 64 KiB that --memory asks for at least.
TEST(MachineOptions, MemorySizeAndTop) {
    struct MemoryCase {
        std::string argument;
        uint16_t top;  // 0: refused
    };
    const MemoryCase cases[] = {
        {"--memory=640", 0xA000},      {"--memory=64", 0x1000},
        {"--memory=512", 0x8000},      {"--memory=63", 0},
        {"--memory=641", 0},           {"--memory=0", 0},
        {"--memory=64K", 0},           {"--memory=", 0},
        {"--memory=-640", 0},          {"--memory-top=A000", 0xA000},
        {"--memory-top=1000", 0x1000}, {"--memory-top=9fc0", 0x9FC0},
        {"--memory-top=FFF", 0x0FFF},  {"--memory-top=2FF", 0},
        {"--memory-top=A001", 0},      {"--memory-top=B800", 0},
        {"--memory-top=zz", 0},
    };
    for (const MemoryCase& c : cases) {
        const ParsedOptions p = parse({c.argument});
        // Zero can mark a refusal because no accepted case has a top of 0. Only the presence of an
        // error is checked here, not its wording.
        if (c.top == 0) {
            EXPECT_NE(p.error, "") << c.argument;
        } else {
            EXPECT_EQ(p.error, "") << c.argument;
            EXPECT_EQ(p.config.memory_top_segment, c.top) << c.argument;
        }
    }
}

// The date is turned into seconds since 1970 as written, with no zone applied: 1980-01-01 is 3652
// days later, and 3652 * 86400 = 315532800. The end of 2099, 4102444799, is past a signed 32-bit
// count, hence int64_t.
TEST(MachineOptions, ClockTakesADateAndTimeFrom1980To2099) {
    struct ClockCase {
        const char* value;
        int64_t seconds;  // -1: refused
    };
    // The refused dates sit next to accepted ones: 29 February passes in 2024 and fails in 2023,
    // and both ends of the year range have their neighbour just outside. The form is strict as
    // well: no space for the T, no missing seconds, no trailing Z.
    const ClockCase cases[] = {
        {"2024-03-15T10:20:30", 1710498030}, {"1980-01-01T00:00:00", 315532800},
        {"2099-12-31T23:59:59", 4102444799}, {"2024-02-29T12:00:00", 1709208000},
        {"1979-12-31T23:59:59", -1},         {"2100-01-01T00:00:00", -1},
        {"2024-13-01T00:00:00", -1},         {"2024-00-10T00:00:00", -1},
        {"2024-04-31T00:00:00", -1},         {"2023-02-29T00:00:00", -1},
        {"2024-03-15T24:00:00", -1},         {"2024-03-15T10:60:00", -1},
        {"2024-03-15 10:20:30", -1},         {"2024-03-15T10:20", -1},
        {"2024-03-15T10:20:30Z", -1},        {"", -1},
    };
    for (const ClockCase& c : cases) {
        const ParsedOptions p = parse({std::string("--clock=") + c.value});
        if (c.seconds < 0) {
            EXPECT_NE(p.error, "") << c.value;
        } else {
            EXPECT_EQ(p.error, "") << c.value;
            // clock_given tells a clock set by the option from the default, which also fills
            // clock_start_seconds.
            EXPECT_TRUE(p.config.clock_given) << c.value;
            EXPECT_EQ(p.config.clock_start_seconds, c.seconds) << c.value;
        }
    }
}

TEST(MachineOptions, EachBadOptionGivesOneLineNamingIt) {
    struct BadCase {
        std::string argument;
        const char* named;  // what the message quotes
    };
    // Where the value is wrong, the message has to name the option; where a switch that takes no
    // value is given one, as in --mouse=yes, it has to quote the whole word.
    const BadCase cases[] = {
        {"--display=tty", "--display"},
        {"--display", "--display"},
        {"--adapter=svga", "--adapter"},
        {"--svga=s3", "--svga"},
        {"--mouse=yes", "--mouse=yes"},
        {"--dos-version=5", "--dos-version"},
        {"--dos-version=5.0.1", "--dos-version"},
        {"--dos-version=256.0", "--dos-version"},
        {"--start-mode=100", "--start-mode"},
        {"--start-mode=xyz", "--start-mode"},
        {"--start-mode=", "--start-mode"},
        {"--env=PATH", "--env"},
        {"--env==x", "--env"},
        {"--no-env=1", "--no-env=1"},
        {"--script=", "--script"},
        {"--screen-out=", "--screen-out"},
        {"--colour", "--colour"},
        {"--help=me", "--help=me"},
    };
    for (const BadCase& c : cases) {
        // FILE.EXE follows each option, so the bare --display takes it as its value and is refused
        // for that value. The error for a value that is missing altogether is tested in
        // GnuFormsOfTheOptions.
        const ParsedOptions p = parse({c.argument, "FILE.EXE"});
        EXPECT_NE(p.error, "") << c.argument;
        // No newline at all, not even at the end of the message.
        EXPECT_EQ(p.error.find('\n'), std::string::npos) << p.error;
        EXPECT_NE(p.error.find(c.named), std::string::npos) << c.argument << ": " << p.error;
    }
    // ati is a good value in itself; it is the pairing with another adapter that is refused, and
    // the message must point to the adapter it needs.
    for (const char* adapter : {"--adapter=ega", "--adapter=cga", "--adapter=mda"}) {
        const ParsedOptions p = parse({"--svga=ati", adapter});
        EXPECT_NE(p.error.find("--adapter=vga"), std::string::npos) << adapter << ": " << p.error;
    }
}

// A start mode is one or two hex digits naming a mode that the adapter has; anything else is
// refused rather than left to a default.
TEST(MachineOptions, StartModeMustBeAModeOfTheAdapter) {
    struct StartModeCase {
        std::vector<std::string> arguments;
        // The mark is -1 because 0 is a mode of its own: the cga list at the end of this test
        // begins with 00.
        int mode;  // -1: refused
    };
    // 5F is accepted with paradise only, and there --svga comes after --start-mode, so the mode
    // can be judged only once all options are read. The last five cases are forms that a plain
    // strtoul in base 16 would take as 3 or 0: a prefix, a space, a sign, a third digit.
    const StartModeCase cases[] = {
        {{"--start-mode=12"}, 0x12},
        {{"--start-mode=7"}, 0x07},
        {{"--adapter=cga", "--start-mode=06"}, 0x06},
        {{"--start-mode=5f", "--svga=paradise"}, 0x5F},
        {{"--adapter=mda", "--start-mode=07"}, 0x07},
        {{"--adapter=hercules", "--start-mode=03"}, -1},
        {{"--adapter=mda", "--start-mode=03"}, -1},
        {{"--adapter=cga", "--start-mode=07"}, -1},
        {{"--adapter=cga", "--start-mode=0D"}, -1},
        {{"--adapter=ega", "--start-mode=12"}, -1},
        {{"--adapter=none", "--start-mode=07"}, -1},
        {{"--start-mode=5F"}, -1},
        {{"--start-mode=5F", "--svga=ati"}, -1},
        {{"--start-mode=14"}, -1},
        {{"--start-mode=83"}, -1},
        {{"--start-mode=0x3"}, -1},
        {{"--start-mode= 3"}, -1},
        {{"--start-mode=+3"}, -1},
        {{"--start-mode=-0"}, -1},
        {{"--start-mode=003"}, -1},
    };
    for (const StartModeCase& c : cases) {
        // First and last argument together identify a case; with a single argument it simply
        // appears twice.
        const std::string what = c.arguments[0] + " " + c.arguments.back();
        const ParsedOptions p = parse(c.arguments);
        if (c.mode < 0) {
            EXPECT_NE(p.error.find("--start-mode"), std::string::npos) << what << ": " << p.error;
            EXPECT_EQ(p.error.find('\n'), std::string::npos) << p.error;
        } else {
            EXPECT_EQ(p.error, "") << what;
            EXPECT_EQ(p.config.start_mode, c.mode) << what;
        }
    }
    // This pins the whole wording: the option as it was typed, the adapter, and the list of that
    // adapter's modes in two-digit hex.
    EXPECT_EQ(parse({"--adapter=cga", "--start-mode=07"}).error,
              "--start-mode=07: --adapter=cga has no such mode (its modes: 00 01 02 03 04 05 06)");
}

TEST(MachineOptions, ProgramArgumentsFollowTheOptions) {
    struct ArgsCase {
        std::vector<std::string> arguments;
        std::vector<std::string> program;
    };
    // The first word that is not an option ends the options and stays in the list, so the --mouse
    // after COURS.EXE goes to the program. A leading "--" ends them too but is dropped.
    const ArgsCase cases[] = {
        {{"--adapter=cga", "COURS.EXE", "--mouse", "x"}, {"COURS.EXE", "--mouse", "x"}},
        {{"--", "--odd-name"}, {"--odd-name"}},
        {{"--no-mouse"}, {}},
        {{"A.EXE"}, {"A.EXE"}},
    };
    for (const ArgsCase& c : cases) {
        const ParsedOptions p = parse(c.arguments);
        EXPECT_EQ(p.error, "");
        EXPECT_EQ(p.program_arguments, c.program) << c.arguments[0];
    }
    // The parser must also not act on what it passes on: the mouse stays installed.
    EXPECT_TRUE(parse({"COURS.EXE", "--no-mouse"}).config.mouse_installed);
}

// GNU forms: a value after "=" or as the next word, -h, --version; the options end at the
// first other word, which keeps the DOS program's own switches (/VGA, ?, -h) for it.
TEST(MachineOptions, GnuFormsOfTheOptions) {
    struct FormCase {
        std::vector<std::string> arguments;
        std::vector<std::string> program;
        // Takes the whole ParsedOptions, not just the config as GoodCase does, since help, version
        // and display_given lie outside it.
        std::function<bool(const ParsedOptions&)> holds;
        const char* what;
    };
    using P = const ParsedOptions&;
    // display_given matters in the --disp=headless case: Headless is the default here as well, so
    // the display alone would not show that the option was understood.
    const FormCase cases[] = {
        {{"--display", "window", "A.EXE"},
         {"A.EXE"},
         [](P p) { return p.config.display == DisplayKind::Window && p.display_given; },
         "a value as the next word"},
        {{"--adapter", "cga", "--start-mode", "06", "A.EXE"},
         {"A.EXE"},
         [](P p) { return p.config.adapter == AdapterKind::Cga && p.config.start_mode == 6; },
         "two values as next words"},
        {{"--env", "PROMPT=$P$G", "--script", "in.txt", "A.EXE"},
         {"A.EXE"},
         [](P p) {
             // A search rather than a comparison, because the default COMSPEC stands in the block
             // before PROMPT.
             return environment_of(p.config).find("PROMPT=$P$G") != std::string::npos &&
                    std::string(p.config.script_path) == "in.txt";
         },
         "env and script as next words"},
        {{"--env", "--no-env=x", "A.EXE"},
         {"A.EXE"},
         [](P p) { return environment_of(p.config).find("--no-env=x") != std::string::npos; },
         "a value that looks like an option is the value"},
        {{"-h"}, {}, [](P p) { return p.help; }, "-h"},
        {{"--version"}, {}, [](P p) { return p.version && !p.help; }, "--version"},
        {{"A.EXE", "-h", "--version"},
         {"A.EXE", "-h", "--version"},
         [](P p) { return !p.help && !p.version; },
         "after FILE nothing is an option"},
        {{"PIC.EXE", "/VGA", "?"}, {"PIC.EXE", "/VGA", "?"}, [](P) { return true; }, "switches"},
        {{"--", "-h"}, {"-h"}, [](P p) { return !p.help; }, "-- ends the options"},
        {{"-"}, {"-"}, [](P) { return true; }, "a lone - is a word"},
        {{"--disp=headless", "A.EXE"},
         {"A.EXE"},
         [](P p) { return p.config.display == DisplayKind::Headless && p.display_given; },
         "an unambiguous abbreviation"},
        {{"A.EXE"}, {"A.EXE"}, [](P p) { return !p.display_given; }, "no --display"},
    };
    for (const FormCase& c : cases) {
        const ParsedOptions p = parse(c.arguments);
        EXPECT_EQ(p.error, "") << c.what;
        EXPECT_EQ(p.program_arguments, c.program) << c.what;
        EXPECT_TRUE(c.holds(p)) << c.what;
    }

    struct BadCase {
        std::vector<std::string> arguments;
        const char* error;
    };
    // Here the messages are compared whole. -hx is read as -h followed by -x, so the error names
    // -x. --no could be short for --no-mouse or --no-env and is refused as unknown, while --script
    // fails because no word is left to be its value.
    const BadCase bad[] = {
        {{"--display"}, "machine option '--display' takes a value (see --help)"},
        {{"--mouse", "--script"}, "machine option '--script' takes a value (see --help)"},
        {{"-x", "A.EXE"}, "unknown or malformed machine option '-x' (see --help)"},
        {{"-hx", "A.EXE"}, "unknown or malformed machine option '-x' (see --help)"},
        {{"--no", "A.EXE"}, "unknown or malformed machine option '--no' (see --help)"},
        {{"--version=2"}, "unknown or malformed machine option '--version=2' (see --help)"},
        {{"--display", "tty", "A.EXE"}, "--display takes terminal, window or headless, not 'tty'"},
    };
    for (const BadCase& c : bad)
        EXPECT_EQ(parse(c.arguments).error, c.error) << c.arguments[0];
    // Each parse starts afresh: a word left over from the one before changes nothing.
    EXPECT_EQ(parse({"--no-mouse", "A.EXE", "B"}).program_arguments,
              (std::vector<std::string>{"A.EXE", "B"}));
    EXPECT_EQ(parse({"C.EXE"}).program_arguments, std::vector<std::string>{"C.EXE"});
}

}  // namespace
}  // namespace platform
