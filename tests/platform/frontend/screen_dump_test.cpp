// The harness's screen dump: a header line, 25 rows of glyphs, 25 rows of cells in hex.
#include "platform/frontend/screen_dump.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/video/text_screen.h"
#include "tests/support/machine_fixture.h"

namespace platform_test {
namespace {

using platform::TextScreen;

// The final newline is checked apart because getline returns the same lines with or without it.
std::vector<std::string> lines_of(const std::string& dump) {
    EXPECT_FALSE(dump.empty());
    EXPECT_EQ(dump.back(), '\n');
    std::vector<std::string> lines;
    std::istringstream in(dump);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Blanks every cell explicitly and leaves the other fields at their defaults, which the pointer
// test sees in the header as mode 03, cursor 0,0 and shape 0607.
TextScreen blank_screen() {
    TextScreen t;
    for (auto& row : t.characters)
        for (uint8_t& ch : row)
            ch = ' ';
    for (auto& row : t.attributes)
        for (uint8_t& attribute : row)
            attribute = 0x07;
    return t;
}

TEST(ScreenDump, HeaderThenTwentyFiveRowsOfGlyphsAndTwentyFiveOfHexCells) {
    TextScreen t = blank_screen();
    t.mode = 0x07;
    t.cursor_row = 3;
    t.cursor_column = 10;
    t.cursor_shape = 0x0B0C;
    t.pointer_state = -1;
    t.beeps = 2;
    t.characters[0][0] = 0x00;  // shown as a blank
    t.characters[0][1] = 0xB0;
    t.characters[0][2] = 'A';
    t.attributes[0][2] = 0xAB;
    t.characters[1][0] = 0x01;
    t.characters[24][79] = 0xDB;
    t.attributes[24][79] = 0xFE;

    const std::vector<std::string> lines = lines_of(platform::text_dump(t));
    ASSERT_EQ(lines.size(), 51u);
    EXPECT_EQ(lines[0], "--- screen mode=07 cursor=3,10 shape=0B0C pointer=hidden beeps=2");
    EXPECT_EQ(lines[1], " ░A" + std::string(77, ' '));
    EXPECT_EQ(lines[2], "☺" + std::string(79, ' '));
    EXPECT_EQ(lines[25], std::string(79, ' ') + "█");
    // A cell is its character, then its attribute, two hex digits each: 00 07, B0 07, 41 AB. The
    // zero character keeps its value here though its glyph is a blank.
    EXPECT_EQ(lines[26].substr(0, 12), "0007B00741AB");
    EXPECT_EQ(lines[27].substr(0, 8), "01072007");
    // Column 78 starts at 78 * 4 = 312, so this is the last two cells of the row.
    EXPECT_EQ(lines[50].substr(312), "2007DBFE");
    for (int row = 26; row < 51; ++row) {
        // 80 cells of 4 digits each.
        ASSERT_EQ(lines[row].size(), 320u) << row;
        EXPECT_EQ(lines[row].find_first_not_of("0123456789ABCDEF"), std::string::npos) << row;
    }
}

// State -2 reads as none, -1 as hidden, and 0 gives the position. The last case makes sure that
// row 0, column 0 is still written as a position.
TEST(ScreenDump, PointerFieldFollowsTheDriver) {
    struct PointerCase {
        int state, row, column;
        const char* field;
    };
    for (const PointerCase c :
         {PointerCase{-2, 0, 0, "pointer=none"}, PointerCase{-1, 0, 0, "pointer=hidden"},
          PointerCase{0, 12, 39, "pointer=12,39"}, PointerCase{0, 0, 0, "pointer=0,0"}}) {
        TextScreen t = blank_screen();
        t.pointer_state = c.state;
        t.pointer_row = c.row;
        t.pointer_column = c.column;
        const std::string header = lines_of(platform::text_dump(t))[0];
        EXPECT_EQ(header,
                  std::string("--- screen mode=03 cursor=0,0 shape=0607 ") + c.field + " beeps=0");
    }
}

// The mode takes two upper-case hex digits and the size is decimal. The header brings its own
// newline.
TEST(ScreenDump, GraphicsHeaderNamesThePicture) {
    EXPECT_EQ(platform::graphics_dump_header(0x12, 640, 480, "out.txt.1.png"),
              "--- screen mode=12 graphics=640x480 png=out.txt.1.png\n");
    EXPECT_EQ(platform::graphics_dump_header(0x0D, 320, 200, "screen.2.png"),
              "--- screen mode=0D graphics=320x200 png=screen.2.png\n");
}

TEST(ScreenDump, MachineScreenAsTheBiosLeftIt) {
    struct MachineCase {
        std::vector<std::string> options;
        std::string header;
    };
    const MachineCase cases[] = {
        {{"--adapter=mda", "--no-mouse"},
         "--- screen mode=07 cursor=1,1 shape=0B0C pointer=none beeps=1"},
        {{"--adapter=vga"}, "--- screen mode=03 cursor=1,1 shape=0607 pointer=12,39 beeps=1"},
        {{"--adapter=cga"}, "--- screen mode=03 cursor=1,1 shape=0607 pointer=12,39 beeps=1"},
    };
    for (const MachineCase& c : cases) {
        Machine m(c.options);
        // Function 0 resets the mouse driver and leaves the pointer hidden, so the call that shows
        // it has to come last.
        m.intr(0x33, ax_call(0x0000));
        // With cells of 8 by 8 mouse units, 319 / 8 is column 39 and 99 / 8 is row 12, hence
        // pointer=12,39.
        m.intr(0x33, regs(0x0004).cx(319).dx(99));
        m.intr(0x33, ax_call(0x0001));
        // H and é land on row 0, CR LF moves to the start of row 1, the bell prints nothing but
        // adds a beep, and ! leaves the cursor at 1,1.
        for (const char ch : std::string("H\x82\r\n\a!")) {
            // The cast to uint8_t matters where char is signed: 82h would widen to FF82h and
            // overwrite the 0Eh that selects teletype output.
            m.intr(0x10, ax_call(static_cast<uint16_t>(0x0E00 | static_cast<uint8_t>(ch))));
        }
        const std::vector<std::string> lines =
            lines_of(platform::text_dump(platform::capture_text_screen(m.state())));
        ASSERT_EQ(lines.size(), 51u);
        EXPECT_EQ(lines[0], c.header);
        // é takes two bytes in UTF-8, so these three characters are four bytes.
        EXPECT_EQ(lines[1].substr(0, 4), "Hé ");
        EXPECT_EQ(lines[2].substr(0, 2), "! ");
        EXPECT_EQ(lines[26].substr(0, 4), "4807");
    }
}

// Without a display the dump is the teleprinter's lines: what the BIOS teletype printed, with
// no cells, colours or pointer.
TEST(ScreenDump, WithoutADisplayTheTeleprinterLines) {
    Machine m({"--adapter=none"});
    // The pointer is reset and shown here as well, yet the header must not mention it.
    m.intr(0x33, ax_call(0x0000));
    m.intr(0x33, ax_call(0x0001));
    for (const char ch : std::string("H\x82\r\n\a!")) {
        m.intr(0x10, ax_call(static_cast<uint16_t>(0x0E00 | static_cast<uint8_t>(ch))));
    }
    const std::vector<std::string> lines =
        lines_of(platform::text_dump(platform::capture_text_screen(m.state())));
    // The header and 25 rows of glyphs; the hex rows are absent.
    ASSERT_EQ(lines.size(), 26u);
    EXPECT_EQ(lines[0], "--- screen none cursor=1,1 beeps=1");
    EXPECT_EQ(lines[1], "Hé" + std::string(78, ' '));
    EXPECT_EQ(lines[2], "!" + std::string(79, ' '));
    EXPECT_EQ(lines[25], std::string(80, ' '));
}

}  // namespace
}  // namespace platform_test
