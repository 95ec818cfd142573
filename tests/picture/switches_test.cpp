// parse_switches of the later build: the tails of its edge cases.
#include <gtest/gtest.h>

#include "picture/dos_calls.h"
#include "picture/messages.h"
#include "picture/switches.h"
#include "platform/machine/process_services.h"
#include "tests/picture/picture_fixture.h"

namespace picture_test {
namespace {

using picture::DisplayAdapter;
using picture::PictureState;

// Feeds command tails to parse_switches and checks the adapter, the two flags, the exit code and
// the printed text. Each case gets a fresh machine with a loaded picture, because the tail comes
// from the loaded program and the depth decides what a chipset switch means. The final test pins
// the line layout of the version notice.
constexpr int NO_EXIT = -1;
constexpr uint8_t SET = picture::FLAG_SET;

struct SwitchCase {
    std::string tail;
    int bits;
    DisplayAdapter adapter;
    uint8_t banked, keep;
    int exit_code;        // NO_EXIT when parse_switches returns
    const char* printed;  // what DOS printed, for the exits
};

// The constants end in the $ that stops the DOS print call and is not printed itself, so it is cut
// off before comparing.
std::string dos_text(const char* dollar_ended) {
    const std::string s(dollar_ended);
    return s.substr(0, s.size() - 1);
}

TEST(PictureSwitches, TheTailChoosesTheAdapterTheChipsetAndTheEnd) {
    using namespace picture;
    const std::string usage = dos_text(USAGE_TEXT), notice = dos_text(VERSION_NOTICE);
    // Letter case is ignored, three letters decide, and the last adapter switch wins: /PAR /VGA
    // also clears the banked flag. An unknown word ends the parsing, so /X/VGA selects nothing.
    // Chipset switches mean plain VGA below 8 bits. ? counts only without a slash.
    const SwitchCase cases[] = {
        {"", 8, ADAPTER_NONE, 0, 0, NO_EXIT, ""},
        {" /vga", 8, ADAPTER_VGA, 0, 0, NO_EXIT, ""},
        {" /Vga", 8, ADAPTER_VGA, 0, 0, NO_EXIT, ""},
        {" /VGA/EGA", 4, ADAPTER_EGA, 0, 0, NO_EXIT, ""},
        {" /VGAX", 4, ADAPTER_VGA, 0, 0, NO_EXIT, ""},
        {" /VERBOSE", 4, ADAPTER_NONE, 0, 0, EXIT_OK, "notice"},
        {" ?", 4, ADAPTER_NONE, 0, 0, EXIT_OK, "usage"},
        {" /VGA ?", 4, ADAPTER_VGA, 0, 0, EXIT_OK, "usage"},
        {" /?", 8, ADAPTER_NONE, 0, 0, NO_EXIT, ""},
        {" /X/VGA", 8, ADAPTER_NONE, 0, 0, NO_EXIT, ""},
        {" /VG", 8, ADAPTER_NONE, 0, 0, NO_EXIT, ""},
        {" /PAR", 4, ADAPTER_VGA, 0, 0, NO_EXIT, ""},
        {" /PAR", 8, ADAPTER_PARADISE, SET, 0, NO_EXIT, ""},
        {" /PAR /VGA", 8, ADAPTER_VGA, 0, 0, NO_EXIT, ""},
        {" /VGA /ati", 8, ADAPTER_ATI, SET, 0, NO_EXIT, ""},
        {" /TRI", 8, ADAPTER_TRIDENT, SET, 0, NO_EXIT, ""},
        {" /TNG/HER", 8, ADAPTER_HERCULES, 0, 0, NO_EXIT, ""},
        {" /TNG", 8, ADAPTER_TSENG, SET, 0, NO_EXIT, ""},
        {" /DIS", 8, ADAPTER_NONE, 0, SET, NO_EXIT, ""},
        {"/cga/dis", 1, ADAPTER_CGA, 0, SET, NO_EXIT, ""},
    };
    for (const SwitchCase& c : cases) {
        Machine m;
        load_into(m, tools::make_picture(tools::blank_image(8, 1), StubBuild::Later, c.bits),
                  c.tail);
        PictureState s = picture::begin_picture(m.pc(), StubBuild::Later);
        int exit_code = NO_EXIT;
        // A tail that ends the program arrives here as an exception. s was passed by reference, so
        // switches read before the end remain visible, as in /VGA ?.
        try {
            picture::parse_switches(m.pc(), s);
        } catch (const platform::ProgramExit& e) {
            exit_code = e.code;
        }
        EXPECT_EQ(exit_code, c.exit_code) << "'" << c.tail << "'";
        EXPECT_EQ(s.display_adapter, c.adapter) << "'" << c.tail << "'";
        EXPECT_EQ(s.banked_mode, c.banked) << "'" << c.tail << "'";
        EXPECT_EQ(s.keep_graphics, c.keep) << "'" << c.tail << "'";
        const std::string printed = m.services().output;
        // The usage text is followed by the notice, while /VER prints the notice alone.
        const std::string want = std::string(c.printed) == "usage"    ? usage + notice
                                 : std::string(c.printed) == "notice" ? notice
                                                                      : "";
        EXPECT_EQ(printed, want) << "'" << c.tail << "'";
    }
}

TEST(PictureSwitches, TheVersionNoticeHasItsThreeLines) {
    const std::string notice = dos_text(picture::VERSION_NOTICE);
    EXPECT_EQ(notice.rfind("This is a self executing picture created by ", 0), 0u);
    const size_t second = notice.find("\r\n") + 2, third = notice.find("\r\n", second) + 2;
    // 33 is the 31 characters that end the first line plus CR LF; five more reach into the second
    // line, so the break itself is checked.
    EXPECT_EQ(notice.substr(second - 33, 38), "Chromatelinkery from Tarvenholt\r\nInc.,");
    EXPECT_LE(second - 2, 80u) << "each line fits the screen";
    EXPECT_LE(third - second - 2, 80u);
    EXPECT_EQ(notice.substr(third - 13, 13), "The version\r\n");
    EXPECT_EQ(notice.substr(third), "number of the software in this picture is 1.2.\r\n");
}

}  // namespace
}  // namespace picture_test
