// INT 10h and the display adapters' mode-control and status ports.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/machine/bios_data_area.h"
#include "platform/video/text_screen.h"
#include "platform/video/video_ports.h"
#include "tests/support/machine_fixture.h"

namespace platform_test {
namespace {

namespace bda = platform::bda;

// Segment values, not linear addresses: shifted left by 4 they give B8000h and B0000h, the form
// used to index the machine's memory array.
constexpr uint16_t COLOUR = 0xB800, MONO = 0xB000;
// A cell is a little-endian word with the character in the low byte and the attribute in the high
// one, so this is a space (20h) in attribute 07h.
constexpr uint16_t BLANK_CELL = 0x0720;
constexpr int CELLS = 80 * 25;

uint16_t bda16(Machine& m, uint16_t offset) {
    return m.pc().read16(bda::SEGMENT, offset);
}
uint8_t bda8(Machine& m, uint16_t offset) {
    return m.pc().read8(bda::SEGMENT, offset);
}
// Reads page 0 of an 80-column text screen only. Row 24, column 79 is cell 1999, at byte offset
// 3998 (0F9Eh).
uint16_t cell(Machine& m, uint16_t segment, int row, int column) {
    return m.pc().read16(segment, static_cast<uint16_t>((row * 80 + column) * 2));
}
// Fills B0000h-B7FFFh and B8000h-BFFFFh directly in the state, past the Pc, so each cell reads
// 1E1Eh. That differs from BLANK_CELL in both bytes, which lets a test tell a cleared cell from an
// untouched one.
void scribble_on_both_text_buffers(Machine& m) {
    std::memset(&m.state().memory[MONO << 4], 0x1E, 0x8000);
    std::memset(&m.state().memory[COLOUR << 4], 0x1E, 0x8000);
}
// Registers not given go in as 0, so a call that takes its page in BH means page 0 unless the test
// passes bx.
Regs video(Machine& m, uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    return m.intr(0x10, regs(ax).bx(bx).cx(cx).dx(dx));
}
// Asks for page 0 whatever page is active, because bx stays 0. Tests that work on another page
// call AH=03h themselves.
uint16_t cursor(Machine& m) {
    return video(m, 0x0300).dx;  // row high, column low
}
// The cast through uint8_t keeps a character of 80h or more from being sign-extended, which would
// overwrite the function number 0Eh in AH.
void teletype(Machine& m, const std::string& text) {
    for (const char ch : text)
        video(m, static_cast<uint16_t>(0x0E00 | static_cast<uint8_t>(ch)));
}

// In a refused case the segment says where the scribbled cell must survive. Shape and crtc are
// then 0 and are not compared, since the loop goes on to the next case first.
struct ModeCase {
    const char* adapter;
    uint8_t mode;
    bool accepted;
    uint16_t segment, shape, crtc;
};

TEST(VideoBios, SetModeClearsTheScreenAndSetsTheAdaptersDefaults) {
    const ModeCase cases[] = {
        {"vga", 0x03, true, COLOUR, 0x0607, 0x3D4},    {"vga", 0x07, true, MONO, 0x0B0C, 0x3B4},
        {"ega", 0x03, true, COLOUR, 0x0607, 0x3D4},    {"ega", 0x07, true, MONO, 0x0B0C, 0x3B4},
        {"cga", 0x03, true, COLOUR, 0x0607, 0x3D4},    {"cga", 0x07, false, COLOUR, 0, 0},
        {"mda", 0x07, true, MONO, 0x0B0C, 0x3B4},      {"mda", 0x03, false, MONO, 0, 0},
        {"hercules", 0x07, true, MONO, 0x0B0C, 0x3B4}, {"hercules", 0x03, false, MONO, 0, 0},
    };
    for (const ModeCase& c : cases) {
        const std::string what = std::string(c.adapter) + " mode " + std::to_string(c.mode);
        Machine m({std::string("--adapter=") + c.adapter});
        const uint8_t start_mode = bda8(m, bda::VIDEO_MODE);
        // Cursor 0305h and shape 0D0Eh match no expected value below, so the later checks pass
        // only if the mode set itself put the defaults back. This matters most where the requested
        // mode is already the start mode.
        video(m, 0x0200, 0, 0, 0x0305);
        video(m, 0x0100, 0, 0x0D0E);
        scribble_on_both_text_buffers(m);
        video(m, c.mode);
        // A refused mode must leave no trace: the mode in the BIOS data area, the answer of AH=0Fh
        // and the scribbled screen all stay as they were.
        if (!c.accepted) {
            EXPECT_EQ(bda8(m, bda::VIDEO_MODE), start_mode) << what;
            EXPECT_EQ(video(m, 0x0F00).al(), start_mode) << what;
            EXPECT_EQ(cell(m, c.segment, 0, 0), 0x1E1E) << what << ": the screen stays";
            continue;
        }
        EXPECT_EQ(video(m, 0x0F00).al(), c.mode) << what;
        EXPECT_EQ(bda8(m, bda::VIDEO_MODE), c.mode) << what;
        int blank = 0;
        // Counting the blank cells gives one failure with a number instead of up to 2000 separate
        // ones.
        for (int i = 0; i < CELLS; ++i)
            blank += cell(m, c.segment, i / 80, i % 80) == BLANK_CELL;
        EXPECT_EQ(blank, CELLS) << what;
        // The shape is checked twice, in the BIOS data area and in the CX that AH=03h returns,
        // because programs read it either way.
        EXPECT_EQ(bda16(m, bda::CURSOR_SHAPE), c.shape) << what;
        EXPECT_EQ(video(m, 0x0300).cx, c.shape) << what;
        EXPECT_EQ(cursor(m), 0x0000) << what;
        EXPECT_EQ(bda16(m, bda::CRTC_PORT), c.crtc) << what;
        EXPECT_EQ(bda16(m, bda::VIDEO_COLUMNS), 80) << what;
    }

    // AL bit 7 keeps video memory.
    Machine m;
    scribble_on_both_text_buffers(m);
    // 83h is mode 03h with bit 7 set. The stored mode must be plain 03h, and the scribbled cell
    // must still be there.
    video(m, 0x0083);
    EXPECT_EQ(bda8(m, bda::VIDEO_MODE), 0x03);
    EXPECT_EQ(cell(m, COLOUR, 0, 0), 0x1E1E);
}

TEST(VideoBios, StartModeIsInForceAtPowerOn) {
    struct StartCase {
        std::vector<std::string> options;
        uint8_t mode;
        uint16_t shape;
    };
    const StartCase cases[] = {
        {{}, 0x03, 0x0607},
        {{"--adapter=mda"}, 0x07, 0x0B0C},
        {{"--adapter=hercules"}, 0x07, 0x0B0C},
        {{"--start-mode=07"}, 0x07, 0x0B0C},
    };
    // No INT 10h call comes before the checks, so what they find was set up by power-on alone. The
    // last cell of the screen is looked at because a clear that stopped short would miss it.
    for (const StartCase& c : cases) {
        Machine m(c.options);
        EXPECT_EQ(bda8(m, bda::VIDEO_MODE), c.mode);
        EXPECT_EQ(bda16(m, bda::CURSOR_SHAPE), c.shape);
        EXPECT_EQ(cell(m, c.mode == 0x07 ? MONO : COLOUR, 24, 79), BLANK_CELL);
    }
}

TEST(VideoBios, CursorShapePositionAndPage) {
    Machine m;
    video(m, 0x0100, 0, 0x2000);  // start line bit 5: no cursor
    EXPECT_EQ(video(m, 0x0300).cx, 0x2000);
    EXPECT_FALSE(platform::capture_text_screen(m.state()).cursor_visible);
    // BH selects the page: bx 0000h is page 0 and 0100h is page 1. Both are set while page 0 is
    // shown, so a position must be kept per page and not only for the active one.
    video(m, 0x0200, 0x0000, 0, 0x050A);
    video(m, 0x0200, 0x0100, 0, 0x0102);  // page 1 has a cursor of its own
    EXPECT_EQ(video(m, 0x0300, 0x0000).dx, 0x050A);
    EXPECT_EQ(video(m, 0x0300, 0x0100).dx, 0x0102);
    EXPECT_EQ(bda16(m, bda::CURSOR_POSITIONS), 0x050A);

    video(m, 0x0501);
    EXPECT_EQ(bda8(m, bda::ACTIVE_PAGE), 1);
    // A page of 80 by 25 cells takes 4000 bytes but starts on a 4096-byte boundary, so page 1
    // begins at 1000h.
    EXPECT_EQ(bda16(m, bda::VIDEO_PAGE_START), 0x1000);
    EXPECT_EQ(video(m, 0x0F00).bh(), 1);
    // The helper passes BH=0, yet the character has to land on the active page. Page 1's cursor is
    // row 1, column 2, so the cell is at 1000h + 82 * 2 = 10A4h.
    teletype(m, "P");  // at page 1's cursor
    EXPECT_EQ(m.pc().read8(COLOUR, 0x1000 + (1 * 80 + 2) * 2), 'P');
    video(m, 0x0500);
    EXPECT_EQ(bda8(m, bda::ACTIVE_PAGE), 0);
    EXPECT_EQ(bda16(m, bda::VIDEO_PAGE_START), 0);
    const Regs state = video(m, 0x0F00);
    EXPECT_EQ(state.al(), 0x03);
    EXPECT_EQ(state.ah(), 80);
    EXPECT_EQ(state.bh(), 0);
    video(m, 0x0001);
    EXPECT_EQ(video(m, 0x0F00).ah(), 40);
    // In 40 columns a page takes 800h bytes, so page 3 starts at 3 * 800h = 1800h.
    video(m, 0x0503);  // a 40-column page is half as long
    EXPECT_EQ(bda16(m, bda::VIDEO_PAGE_START), 0x1800);
}

struct TeletypeCase {
    const char* what;
    uint16_t start;  // cursor: row high, column low
    std::string text;
    uint16_t end;
    uint32_t beeps;
    std::string row0;  // the first characters of row 0 afterwards
};

TEST(VideoBios, TeletypeWritesAndMovesTheCursor) {
    const TeletypeCase cases[] = {
        {"characters", 0x0000, "AB", 0x0002, 0, "AB "},
        {"CR", 0x0000, "AB\r", 0x0000, 0, "AB "},
        {"LF keeps the column", 0x0000, "AB\n", 0x0102, 0, "AB "},
        {"CR LF", 0x0000, "AB\r\nC", 0x0101, 0, "AB "},
        {"BS moves back without erasing", 0x0000, "AB\b", 0x0001, 0, "AB "},
        {"BS then a character", 0x0000, "AB\bC", 0x0002, 0, "AC "},
        {"BS at column 0", 0x0300, "\b", 0x0300, 0, "   "},
        {"BEL beeps and writes nothing", 0x0001, "\a\a", 0x0001, 2, "   "},
        {"the last column wraps", 0x004F, "XY", 0x0101, 0, "   "},
    };
    for (const TeletypeCase& c : cases) {
        Machine m;
        // Beeps are compared as a difference, so the count a machine starts with does not matter.
        const uint32_t beeps_before = m.state().chain.beeps;
        video(m, 0x0200, 0, 0, c.start);
        teletype(m, c.text);
        EXPECT_EQ(cursor(m), c.end) << c.what;
        EXPECT_EQ(m.state().chain.beeps - beeps_before, c.beeps) << c.what;
        std::string row0;
        // The cast to char drops the attribute byte. Only as many columns are read as the expected
        // text has, so the blanks at the end of "AB " also show that nothing was written after the
        // B.
        for (size_t i = 0; i < c.row0.size(); ++i)
            row0.push_back(static_cast<char>(cell(m, COLOUR, 0, static_cast<int>(i))));
        EXPECT_EQ(row0, c.row0) << c.what;
    }
    // The table looks at the first three columns of row 0 only, so the wrap is followed here cell
    // by cell: X (58h) in the last column of row 0, Y (59h) at the start of row 1, both in
    // attribute 07h, and nothing at the start of row 0.
    Machine m;
    video(m, 0x0200, 0, 0, 0x004F);
    teletype(m, "XY");
    EXPECT_EQ(cell(m, COLOUR, 0, 79), 0x0758);
    EXPECT_EQ(cell(m, COLOUR, 1, 0), 0x0759);
    EXPECT_EQ(cell(m, COLOUR, 0, 0), BLANK_CELL);
}

TEST(VideoBios, TeletypeScrollsAtTheBottomRow) {
    struct ScrollCase {
        const char* what;
        const char* adapter;
        uint16_t segment;
        uint16_t start;
        std::string text;
        uint16_t end;
        int moved_row;  // where the character written at the start is afterwards
    };
    const ScrollCase cases[] = {
        {"LF on the last row", "vga", COLOUR, 0x1800, "Z\n", 0x1801, 23},
        {"the last cell", "vga", COLOUR, 0x184F, "Z", 0x1800, 23},
        {"two lines", "vga", COLOUR, 0x1800, "Z\r\n\r\n", 0x1800, 22},
        {"monochrome", "mda", MONO, 0x1800, "Z\n", 0x1801, 23},
    };
    for (const ScrollCase& c : cases) {
        Machine m({std::string("--adapter=") + c.adapter});
        // Marks each row with its own letter at column 40, 'a' on row 0 to 'y' on row 24, so that
        // the letter found on the top row afterwards tells how far the screen moved. Column 40 is
        // far from the edge, so the marking itself does not scroll.
        for (int row = 0; row < 25; ++row) {
            video(m, 0x0200, 0, 0, static_cast<uint16_t>(row << 8 | 0x28));
            teletype(m, std::string(1, static_cast<char>('a' + row)));
        }
        video(m, 0x0200, 0, 0, c.start);
        teletype(m, c.text);
        EXPECT_EQ(cursor(m), c.end) << c.what;
        // The start is always on row 24, so the rows moved are 24 less the row where the Z ends
        // up. For "two lines" that is 24 - 22 = 2, and the top row must show 'c'.
        const int lines = 24 - c.moved_row;
        EXPECT_EQ(cell(m, c.segment, 0, 0x28) & 0xFF, 'a' + lines) << c.what;
        EXPECT_EQ(cell(m, c.segment, c.moved_row, c.start & 0xFF), 0x075A) << c.what;
        for (int column = 0; column < 80; ++column) {
            // ASSERT ends the test at the first wrong cell, where EXPECT could report all 80
            // columns.
            ASSERT_EQ(cell(m, c.segment, 24, column), BLANK_CELL) << c.what << " column " << column;
        }
    }
}

// The bottom row is the mode's last: the 480-line modes have 30 rows of characters.
TEST(VideoBios, TeletypeLineEndsGoDownToTheModesLastRow) {
    struct RowsCase {
        uint8_t mode;
        uint16_t start, end;
    };
    // Row 24 is 18h. In mode 12h a line feed there goes on to row 25 (19h), and only row 29 (1Dh)
    // holds the cursor; in the other modes row 24 already does.
    const RowsCase cases[] = {
        {0x03, 0x1800, 0x1800}, {0x10, 0x1800, 0x1800}, {0x12, 0x1800, 0x1900},
        {0x12, 0x1D00, 0x1D00}, {0x13, 0x1800, 0x1800},
    };
    for (const RowsCase& c : cases) {
        Machine m;
        video(m, c.mode);
        video(m, 0x0200, 0, 0, c.start);
        teletype(m, "\n");
        EXPECT_EQ(cursor(m), c.end) << "mode " << int{c.mode} << " from " << c.start;
    }
}

struct TeleprinterCase {
    const char* what;
    std::string text;
    std::vector<std::string> lines;  // from the top, blanks at the end cut
    int row, column;                 // where the next character goes
    uint32_t beeps;
};

// Positions never printed on hold 0 and read as blanks. For a line of blanks alone
// find_last_not_of gives npos, and npos + 1 is 0, so the whole line is erased and the result is
// empty.
std::string teleprinter_line(const platform::TeleprinterState& t, int row) {
    std::string line;
    for (const uint8_t ch : t.rows[row])
        line.push_back(ch == 0 ? ' ' : static_cast<char>(ch));
    return line.erase(line.find_last_not_of(' ') + 1);
}

// Without a display the teletype prints on the teleprinter: from the top line, CR, LF and BS
// as on a screen, a full line going on on the next, the oldest line going off at the bottom.
// The text services have no cells to work on.
TEST(VideoBios, WithoutADisplayTheTeletypePrintsLines) {
    std::string many;
    // The first 24 line ends reach row 24; the last two each push a line off the top. L0 and L1
    // are then gone, L2 is on the top line and row 24 is empty.
    for (int n = 0; n < 26; ++n) {
        many += 'L';
        many += std::to_string(n);
        many += "\r\n";
    }
    // Unlike the screen, where a character in the last column moves the cursor on at once, 80
    // characters and a CR LF must end on row 1 and not on row 2.
    const TeleprinterCase cases[] = {
        {"CR LF", "AB\r\nC", {"AB", "C"}, 1, 1, 0},
        {"LF keeps the column", "AB\nC", {"AB", "  C"}, 1, 3, 0},
        {"BS, then a character over the last", "AB\bC", {"AC"}, 0, 2, 0},
        {"BEL beeps and prints nothing", "\a", {""}, 0, 0, 1},
        {"a full line and CR LF: no empty line",
         std::string(80, 'x') + "\r\nY",
         {std::string(80, 'x'), "Y"},
         1,
         1,
         0},
        {"the 81st character goes on the next line",
         std::string(81, 'x'),
         {std::string(80, 'x'), "x"},
         1,
         1,
         0},
        {"26 lines: the first goes off", many, {"L2", "L3"}, 24, 0, 0},
    };
    for (const TeleprinterCase& c : cases) {
        Machine m({"--adapter=none"});
        const uint32_t beeps_before = m.state().chain.beeps;
        teletype(m, c.text);
        const platform::TeleprinterState& t = m.state().video.teleprinter;
        for (size_t row = 0; row < c.lines.size(); ++row)
            EXPECT_EQ(teleprinter_line(t, static_cast<int>(row)), c.lines[row]) << c.what;
        EXPECT_EQ(t.row, c.row) << c.what;
        EXPECT_EQ(t.column, c.column) << c.what;
        EXPECT_EQ(m.state().chain.beeps - beeps_before, c.beeps) << c.what;
    }
    Machine m({"--adapter=none"});
    // Row 5, column 5 is set first, so a teletype that followed the screen's cursor would not
    // print the Z at the start of the top line.
    video(m, 0x0200, 0, 0, 0x0505);
    teletype(m, "Z");
    EXPECT_EQ(teleprinter_line(m.state().video.teleprinter, 0), "Z") << "the cursor is not used";
    video(m, 0x0941, 0x0007, 10);         // ten "A" in 07h
    video(m, 0x0601, 0x0700, 0, 0x184F);  // scroll one line
    EXPECT_EQ(video(m, 0x0800).ax, 0xFFFF) << "no cell to read";
    const platform::TextScreen screen = platform::capture_text_screen(m.state());
    EXPECT_TRUE(screen.no_display);
    // Had the scroll reached the teleprinter, the Z would have left the top line. The 00h after it
    // shows that no "A" was written there either.
    EXPECT_EQ(screen.characters[0][0], 'Z');
    EXPECT_EQ(screen.characters[0][1], 0x00);
    EXPECT_FALSE(screen.cursor_visible);
}

struct AdapterAnswer {
    const char* adapter;
    bool vga_answer;  // INT 10h AX=1A00h
    bool ega_answer;  // INT 10h AH=12h BL=10h
};

TEST(VideoBios, OnlyTheAdaptersThatHaveThemAnswerTheEgaAndVgaQuestions) {
    const AdapterAnswer cases[] = {
        {"vga", true, true},   {"ega", false, true},       {"cga", false, false},
        {"mda", false, false}, {"hercules", false, false}, {"none", false, false},
    };
    for (const AdapterAnswer& c : cases) {
        Machine m({std::string("--adapter=") + c.adapter});
        const Regs dcc = video(m, 0x1A00);
        // An adapter that knows the function returns 1Ah in AL. The call goes in with AL=00h, so
        // registers that come back unchanged count as no answer.
        EXPECT_EQ(dcc.al() == 0x1A, c.vga_answer) << c.adapter;
        if (c.vga_answer) {
            EXPECT_EQ(dcc.bl(), 0x08) << c.adapter;
        }
        // BL=10h is the subfunction on the way in and is overwritten by an answer, so finding it
        // unchanged means that nobody answered.
        const Regs info = video(m, 0x1200, 0x0010);
        EXPECT_EQ(info.bl() != 0x10, c.ega_answer) << c.adapter;
        if (c.ega_answer) {
            EXPECT_EQ(info.bh(), 0) << c.adapter << ": a colour mode";
        }
    }
    // In mode 07h the same questions must report a monochrome display: code 07h instead of 08h,
    // and BH 1 instead of 0.
    Machine m({"--start-mode=07"});
    EXPECT_EQ(video(m, 0x1A00).bl(), 0x07);
    EXPECT_EQ(video(m, 0x1200, 0x0010).bh(), 1);
}

struct StatusCase {
    const char* adapter;
    uint16_t port;
    uint8_t bit;
};

TEST(VideoPorts, StatusBitsComeAndGoWithinAFewReads) {
    const StatusCase cases[] = {
        {"cga", 0x3DA, 0x01},      {"cga", 0x3DA, 0x08},      {"ega", 0x3DA, 0x01},
        {"vga", 0x3DA, 0x01},      {"vga", 0x3DA, 0x08},      {"mda", 0x3BA, 0x01},
        {"hercules", 0x3BA, 0x01}, {"hercules", 0x3BA, 0x80}, {"none", 0x3DA, 0x01},
    };
    constexpr int FEW_READS = 40;
    for (const StatusCase& c : cases) {
        // Starts the count of status reads at 32 different values, so the result does not hang on
        // where in its cycle a program happens to begin polling.
        for (uint32_t phase = 0; phase < 32; ++phase) {
            Machine m({std::string("--adapter=") + c.adapter});
            m.state().video.status_reads = phase;
            int reads = 0;
            // Both waits share one budget, and the bit has to be seen at 0 and then at 1. A bit
            // stuck at 1 uses up the budget in the first loop, one stuck at 0 in the second.
            while ((m.pc().in8(c.port) & c.bit) && reads < FEW_READS)
                ++reads;  // wait for 0
            while (!(m.pc().in8(c.port) & c.bit) && reads < FEW_READS)
                ++reads;  // then for 1
            EXPECT_LT(reads, FEW_READS) << c.adapter << " bit " << int{c.bit} << " phase " << phase;
        }
    }
    // An MDA has no bit 7: a program tells a Hercules card by it.
    Machine mda({"--adapter=mda"});
    // Collects the bits of 64 reads, so bit 7 would be noticed even if it came up only once.
    uint8_t seen = 0;
    for (int i = 0; i < 64; ++i)
        seen |= mda.pc().in8(0x3BA);
    EXPECT_EQ(seen & 0x80, 0);
    // Without an adapter only the colour status answers, for the retrace waits.
    Machine none({"--adapter=none"});
    // Writes a CRTC register through its index and data ports. Reading back FFh instead of 12h
    // shows that no register took the value.
    none.pc().out8(0x3D4, 0x0E);
    none.pc().out8(0x3D5, 0x12);
    EXPECT_EQ(none.pc().in8(0x3D5), 0xFF);
    EXPECT_EQ(none.pc().in8(0x3BA), 0xFF);
}

TEST(VideoPorts, CgaModeControlTurnsTheVideoSignalOffAndOn) {
    Machine m({"--adapter=cga"});
    EXPECT_TRUE(platform::capture_text_screen(m.state()).signal_on);
    // 21h and 29h differ only in bit 3 (08h), which is the one that switches the signal.
    m.pc().out8(platform::CGA_MODE_CONTROL_PORT, 0x21);  // 80 columns, blink, signal off
    EXPECT_FALSE(platform::capture_text_screen(m.state()).signal_on);
    EXPECT_FALSE(platform::video_signal_on(m.state()));
    m.pc().out8(platform::CGA_MODE_CONTROL_PORT, 0x29);
    EXPECT_TRUE(platform::capture_text_screen(m.state()).signal_on);
    // The signal has to be off before the mode set, or the last check would pass without it.
    m.pc().out8(platform::CGA_MODE_CONTROL_PORT, 0x21);
    video(m, 0x0003);  // a mode set turns it on again
    EXPECT_TRUE(platform::video_signal_on(m.state()));
}

}  // namespace
}  // namespace platform_test
