/*
 * Checks how lay_out_text_line turns one source line into a fixed number of cells. The helper
 * feeds it bytes from a string and collects the cells it emits, so a test can compare both the
 * cells and the bytes read. The byte count matters because a cut line must still be read through
 * its LF, or the next line would start inside this one.
 */
#include "reader/text_line.h"

#include <gtest/gtest.h>

#include <string>

namespace reader {
namespace {

struct LaidOut {
    std::string cells;  // one character per cell
    std::size_t consumed = 0;
};

// Lays `source` out into `cells` cells; past its end the source reads as LF.
LaidOut lay_out(const std::string& source, uint16_t cells) {
    LaidOut out;
    // The LF supplied past the end does not advance consumed, so the count never exceeds the
    // source size.
    auto next_byte = [&]() -> uint8_t {
        return out.consumed < source.size() ? static_cast<uint8_t>(source[out.consumed++]) : LF;
    };
    auto put_cell = [&](uint8_t ch) { out.cells.push_back(static_cast<char>(ch)); };
    lay_out_text_line(next_byte, cells, put_cell);
    return out;
}

struct LineCase {
    const char* name;
    std::string source;
    uint16_t cells;
    std::string expected_cells;
    std::size_t expected_consumed;  // up to and including the line's LF
};

TEST(TextLine, FillsExactlyTheGivenCells) {
    const std::string long_line(100, 'x');
    // A tab blanks up to the next multiple of 8: after 12345 it gives three cells and X lands in
    // column 8. The control-glyph strings need explicit lengths, as their leading zero byte would
    // end a plain literal.
    const LineCase cases[] = {
        {"empty line", "\nnext", 80, std::string(80, ' '), 1},
        {"tab to column 8", "AB\tC\n", 80, "AB      C" + std::string(71, ' '), 5},
        {"tab at column 0", "\tX\n", 80, "        X" + std::string(71, ' '), 3},
        {"tab at column 5", "12345\tX\n", 80, "12345   X" + std::string(71, ' '), 8},
        {"cr takes no cell", "A\rB\r\n", 80, "AB" + std::string(78, ' '), 5},
        {"bare lf and cr lf alike", "AB\r\n", 4, "AB  ", 4},
        {"long line cut, rest skipped", long_line + "\nnext", 80, std::string(80, 'x'), 101},
        {"control glyphs kept", std::string("\x00\x0C\x1A\x7F\n", 5), 4,
         std::string("\x00\x0C\x1A\x7F", 4), 5},
        {"last cell written, rest skipped", "ABCD\tEF\n", 4, "ABCD", 8},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        const LaidOut out = lay_out(c.source, c.cells);
        EXPECT_EQ(out.cells, c.expected_cells);
        EXPECT_EQ(out.consumed, c.expected_consumed);
    }
}

TEST(TextLine, TabInTheLastTabStopFillsTheRowAndSkipsTheRest) {
    const std::string source = std::string(72, 'a') + "\tHIDDEN\n";
    const LaidOut out = lay_out(source, 80);
    EXPECT_EQ(out.cells, std::string(72, 'a') + std::string(8, ' '));
    EXPECT_EQ(out.consumed, source.size());

    // From column 79 the next stop is 80, so the tab gives one blank and B is dropped.
    const LaidOut column_79 = lay_out(std::string(79, 'a') + "\tB\n", 80);
    EXPECT_EQ(column_79.cells, std::string(79, 'a') + " ");
}

TEST(TextLine, ExhaustedSourceEndsTheLine) {
    const LaidOut out = lay_out("no line end", 20);
    EXPECT_EQ(out.cells, "no line end" + std::string(9, ' '));
    const LaidOut cut = lay_out(std::string(30, 'z'), 20);
    EXPECT_EQ(cut.cells, std::string(20, 'z'));
    EXPECT_EQ(cut.consumed, 30u);
}

}  // namespace
}  // namespace reader
