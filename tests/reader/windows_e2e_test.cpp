// The pop-up windows: the F1 help window, cell for cell, and the note windows of the carried
// records with their clamps, positions, column skips and frames.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/reader/reader_fixture.h"

namespace reader_test {
namespace {

using tools::ButtonSource;
using tools::WindowRecordSource;

// ---------------------------------------------------------------------------------------------
// Help window

// Rows 2 to 22, columns 10 to 48, as the student reads them.
const char* const HELP_ROWS[] = {
    " ╔═══════════════════════════════════╗ ", " ║               AIDE                ║ ",
    " ╟──────┬────────────────────────────╢ ", " ║  F1  │ affiche cette fenêtre      ║ ",
    " ║  F2  │ passe à la page Sommaire   ║ ", " ║  F3  │ recherche d'une expression ║ ",
    " ║  F4  │ poursuivre la recherche    ║ ", " ║  F5  │ couleurs initiales         ║ ",
    " ║  F6  │ modifie couleur lettres    ║ ", " ║  F7  │ modifie couleur fond       ║ ",
    " ║  F8  │ intensité forte / faible   ║ ", " ║      │                            ║ ",
    " ║ ↑↓→← │ change le bouton           ║ ", " ║ ◄─┘  │ presse le bouton           ║ ",
    " ║ PgUp │ page précédente            ║ ", " ║ PgDn │ page suivante              ║ ",
    " ║      │ (si l'ascenseur le permet) ║ ", " ║ Esc  │ retour en arrière          ║ ",
    " ║      │                            ║ ", " ║  Q   │ Quitter l'hypertexte       ║ ",
    " ╚══════╧════════════< Pressez Esc >═╝ ",
};
constexpr int HELP_TOP = 2, HELP_BOTTOM = 22, HELP_LEFT = 10, HELP_RIGHT = 48;

// H for the margin, the text and the separator line; F (H with the intensity flipped) for the
// frame and the key names.
uint8_t help_attribute_at(int row, int column, uint8_t h) {
    const auto f = static_cast<uint8_t>(h ^ 0x08);
    if (column == HELP_LEFT || column == HELP_RIGHT) return h;
    if (row == HELP_TOP || row == HELP_BOTTOM) return f;
    if (column == HELP_LEFT + 1 || column == HELP_RIGHT - 1) return f;
    if (row == 4) return h;
    return column <= 17 ? f : h;
}

void expect_help_window(const test_support::ScreenDump& d, const test_support::ScreenDump& page,
                        uint8_t h) {
    for (int row = 0; row < 25; ++row) {
        for (int column = 0; column < 80; ++column) {
            const bool inside = row >= HELP_TOP && row <= HELP_BOTTOM && column >= HELP_LEFT &&
                                column <= HELP_RIGHT;
            if (!inside) {
                ASSERT_EQ(d.attr_at(row, column), page.attr_at(row, column))
                    << row << "," << column;
                ASSERT_EQ(d.char_at(row, column), page.char_at(row, column))
                    << row << "," << column;
                continue;
            }
            ASSERT_EQ(d.attr_at(row, column), help_attribute_at(row, column, h))
                << row << "," << column;
        }
    }
    for (int row = HELP_TOP; row <= HELP_BOTTOM; ++row) {
        EXPECT_EQ(d.row_text(row, HELP_LEFT, HELP_RIGHT - HELP_LEFT + 1), HELP_ROWS[row - HELP_TOP])
            << "row " << row;
    }
}

TEST(HelpWindow, ShowsItsRowsInTheHelpColoursAndGoesWithEsc) {
    tools::HypertextSource plain;  // no ButtonTable: help attribute 36h
    plain.pages.push_back(text_page("Aide", {std::string(80, 'x'), std::string(80, 'y')}));
    tools::HypertextSource coloured;
    coloured.pages.push_back(text_page("Aide", {std::string(80, 'x')}));
    coloured.pages[0].table = tools::ButtonTableSource{};
    coloured.pages[0].table->help_attribute = 0x1E;
    struct Case {
        const char* name;
        const tools::HypertextSource* source;
        const char* keys;
        uint8_t h;
    };
    const Case cases[] = {
        {"page without a table", &plain, "", 0x36},
        {"after F8", &plain, "key F8\n", 0x3E},
        {"after F6, from the page's table", &coloured, "key F6\n", 0x17},  // 16h + 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f = make_fixture("help", *c.source);
        const auto run =
            run_reader(f, std::string(c.keys) +
                              "dump\nkey F1\ndump\nkey Enter\nmouse 8 8 1\nmouse 8 8 0\ndump\n"
                              "mouse 8 8 2\ndump\nkey q\n");
        ASSERT_EQ(run.dumps.size(), 5u) << run.output;
        const auto& page = run.dumps[0];
        expect_help_window(run.dumps[1], page, c.h);
        EXPECT_EQ(run.dumps[1].field("pointer"), "hidden");
        EXPECT_EQ(run.dumps[1].field("shape"), "2000");
        // Enter and a left click leave it; the right button (Esc) redraws the page.
        EXPECT_EQ(run.dumps[2].hex, run.dumps[1].hex);
        EXPECT_EQ(run.dumps[3].hex, page.hex);
        EXPECT_EQ(run.dumps[3].field("pointer"), "1,1");
        EXPECT_EQ(run.dumps[3].field("shape"), "000F");
    }
}

// ---------------------------------------------------------------------------------------------
// Note windows

// Line k of the source pages: its number, then letters, 90 characters in all.
std::string source_line(char tag, int k) {
    char head[8];
    std::snprintf(head, sizeof head, "%c%02d", tag, k);
    std::string line = head;
    for (int i = 0; line.size() < 90; ++i)
        line += static_cast<char>('a' + i % 26);
    return line;
}

// Page 2 "Source" and page 3 "Suite", the last page; page 2 lines 20 to 22 hold a TAB, a CR and
// a short line.
tools::HypertextSource note_source(const std::vector<WindowRecordSource>& notes) {
    tools::HypertextSource source;
    tools::PageSource one = text_page("Notes", {std::string(80, '.'), "\tabcdefghijkl"});
    one.table = tools::ButtonTableSource{};
    for (std::size_t k = 1; k <= notes.size(); ++k) {
        one.table->buttons.push_back(ButtonSource{
            static_cast<uint8_t>(k), 0, 1, 2, tools::ACTION_SHOW_NOTE, static_cast<uint16_t>(k)});
    }
    source.pages.push_back(one);
    std::vector<std::string> lines;
    for (int k = 1; k <= 24; ++k)
        lines.push_back(source_line('L', k));
    lines[19] = "ab\tXYZ";
    lines[20] = "a\rbcdef";
    lines[21] = "abc";
    source.pages.push_back(text_page("Source", lines));
    lines.clear();
    for (int k = 1; k <= 24; ++k)
        lines.push_back(source_line('M', k));
    source.pages.push_back(text_page("Suite", lines));
    for (const WindowRecordSource& n : notes)
        source.records.push_back(n);
    return source;
}

WindowRecordSource note(uint16_t page, uint8_t skip_columns, uint8_t skip_lines, uint8_t rows,
                        uint8_t columns, uint8_t row, uint8_t column, uint8_t attribute = 0x70) {
    WindowRecordSource n;
    n.page = page;
    n.skip_columns = skip_columns;
    n.skip_lines = skip_lines;
    n.rows = rows;
    n.columns = columns;
    n.row = row;
    n.column = column;
    n.attribute = attribute;
    return n;
}

// What a window should show: its first text cell, its size and its text rows (blank-padded).
struct NoteView {
    int row = 0, column = 0;
    int rows = 0, columns = 0;
    std::vector<std::string> text;
    uint8_t attribute = 0x70;
};

// The text of window rows taken from consecutive source lines, `skip` characters in.
std::vector<std::string> lines_from(char tag, int first, int count, int skip, int columns) {
    std::vector<std::string> rows;
    for (int k = first; k < first + count; ++k) {
        std::string s = source_line(tag, k).substr(skip, columns);
        s.resize(columns, ' ');
        rows.push_back(s);
    }
    return rows;
}

// Checks the text cells and the frame around them; cells past the screen's last are skipped.
void expect_note(const test_support::ScreenDump& d, const NoteView& n) {
    auto expect_cell = [&](int index, uint8_t ch, uint8_t attr, const char* what) {
        if (index >= 25 * 80) return;
        const int row = index / 80, column = index % 80;
        EXPECT_EQ(d.char_at(row, column), ch) << what << " at " << row << "," << column;
        EXPECT_EQ(d.attr_at(row, column), attr) << what << " at " << row << "," << column;
    };
    const int first = n.row * 80 + n.column;
    for (int r = 0; r < n.rows; ++r) {
        for (int j = 0; j < n.columns; ++j) {
            expect_cell(first + 80 * r + j, static_cast<uint8_t>(n.text.at(r).at(j)), n.attribute,
                        "text");
        }
    }
    const auto frame = static_cast<uint8_t>(n.attribute ^ 0x08);
    const int corner = first - 81, w = n.columns + 2, h = n.rows + 2;
    const int bottom = corner + 80 * (h - 1);
    for (int j = 0; j < w; ++j) {
        const bool end = j == 0 || j == w - 1;
        expect_cell(corner + j, j == 0 ? 0xDA : j == w - 1 ? 0xBF : 0xC4, frame, "top");
        uint8_t ch = j == 0 ? 0xC0 : j == w - 1 ? 0xD9 : 0xC4;
        if (!end && w >= 19 && j >= w - 17 && j <= w - 3) ch = "< Pressez Esc >"[j - (w - 17)];
        expect_cell(bottom + j, ch, frame, "bottom");
    }
    for (int i = 1; i < h - 1; ++i) {
        expect_cell(corner + 80 * i, 0xB3, frame, "left");
        expect_cell(corner + 80 * i + w - 1, 0xB3, frame, "right");
    }
}

// Selects button k of page 1 and dumps the page, opens note k and dumps it, closes it with Esc
// and dumps the page again.
test_support::RunResult open_note(const Fixture& f, int k, const std::string& before = "") {
    std::string script = before;
    for (int i = 1; i < k; ++i)
        script += "key Down\n";
    script += "dump\nkey Enter\ndump\nkey Esc\ndump\nkey q\n";
    return run_reader(f, script);
}

TEST(NoteWindow, GeometryClampsLabelAndPosition) {
    const std::vector<WindowRecordSource> notes = {
        note(2, 1, 2, 3, 10, 5, 10),        // 1: lines 2-4 from column 1
        note(2, 1, 1, 2, 17, 10, 20),       // 2: 19 columns of frame: labelled
        note(2, 1, 1, 2, 16, 10, 20),       // 3: 18 columns: no label
        note(2, 0, 0, 0, 0, 8, 40),         // 4: all 0: one cell of line 1, column 1
        note(2, 3, 1, 30, 100, 0, 0),       // 5: 23 x 78 at row 1, column 1
        note(0, 1, 1, 1, 10, 5, 10),        // 6: page 0: the last page
        note(99, 1, 1, 1, 10, 5, 10),       // 7: page 99: the last page
        note(2, 1, 22, 6, 20, 3, 3),        // 8: runs on into page 3, its title included
        note(3, 1, 23, 10, 20, 3, 3),       // 9: past the end of the carried text
        note(2, 1, 2, 3, 10, 5, 10, 0x1E),  // 10: intensity dropped, F8 sets it
        note(2, 8, 20, 3, 10, 15, 30),      // 11: lines 20-22 eight columns in: TAB, CR, short
        note(1, 10, 2, 1, 10, 15, 50),      // 12: a TAB with 10 to skip counts 2 of them
    };
    Fixture f = make_fixture("notes", note_source(notes));
    struct Case {
        int k;
        NoteView view;
        std::string before = "";
    };
    std::vector<std::string> full = lines_from('L', 1, 23, 3, 78);
    full[19] = "XYZ";  // "ab\tXYZ": the TAB counts for the one column left to skip
    full[20] = "def";  // "a\rbcdef": the CR takes no column
    full[21] = "";     // "abc": nothing left after three columns
    for (int r = 19; r <= 21; ++r)
        full[r].resize(78, ' ');
    const std::string blank_10(10, ' ');
    // Lines 22 to 24 of page 2, then page 3 from its title line.
    std::vector<std::string> into_next = {std::string("bc").append(18, ' ')};
    for (const std::string& s : lines_from('L', 23, 2, 1, 20))
        into_next.push_back(s);
    into_next.push_back(std::string("uite").append(16, ' '));
    for (const std::string& s : lines_from('M', 1, 2, 1, 20))
        into_next.push_back(s);
    const Case cases[] = {
        {1, {5, 10, 3, 10, lines_from('L', 2, 3, 1, 10)}},
        {2, {10, 20, 2, 17, lines_from('L', 1, 2, 1, 17)}},
        {3, {10, 20, 2, 16, lines_from('L', 1, 2, 1, 16)}},
        {4, {8, 40, 1, 1, {"0"}}},  // "L01...": column 1
        {5, {1, 1, 23, 78, full}},
        {6, {5, 10, 1, 10, lines_from('M', 1, 1, 1, 10)}},
        {7, {5, 10, 1, 10, lines_from('M', 1, 1, 1, 10)}},
        {8, {3, 3, 6, 20, into_next}},
        {10, {5, 10, 3, 10, lines_from('L', 2, 3, 1, 10), 0x16}},
        {10, {5, 10, 3, 10, lines_from('L', 2, 3, 1, 10), 0x1E}, "key F8\n"},
        {11, {15, 30, 3, 10, {std::string("XYZ").append(7, ' '), blank_10, blank_10}}},
        {12, {15, 50, 1, 10, {std::string("ijkl").append(6, ' ')}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("note " + std::to_string(c.k) + " " + c.before);
        const auto run = open_note(f, c.k, c.before);
        ASSERT_EQ(run.dumps.size(), 4u) << run.output;
        expect_note(run.dumps[1], c.view);
        EXPECT_EQ(run.dumps[1].field("pointer"), "hidden");
        EXPECT_EQ(run.dumps[2].hex, run.dumps[0].hex);  // Esc: the page again
    }

    // Past the last page: its two last lines, then the filler's empty lines and nothing read
    // from the table area: blanks to the end.
    const auto run = open_note(f, 9);
    ASSERT_EQ(run.dumps.size(), 4u) << run.output;
    std::vector<std::string> tail = lines_from('M', 23, 2, 1, 20);
    tail.resize(10, std::string(20, ' '));
    NoteView past{3, 3, 10, 20, tail};
    for (int r = 2; r < 10; ++r) {
        for (int j = 0; j < 20; ++j) {
            const uint8_t ch = run.dumps[1].char_at(3 + r, 3 + j);
            EXPECT_TRUE(ch == 0x20 || ch == 0x00) << "row " << r << " column " << j;
            past.text[r][j] = static_cast<char>(ch);
        }
    }
    expect_note(run.dumps[1], past);
}

// Bit 0 of the stored offset is ignored; offsets outside A2h..F9Eh put the text at row 1,
// column 1; F9Eh (row 24, column 79) keeps only the frame cells on the screen.
TEST(NoteWindow, CellOffsetRules) {
    struct Case {
        uint16_t stored;
        int row, column;
    };
    const Case cases[] = {{0x00A2, 1, 1}, {0x00A3, 1, 1}, {0x0000, 1, 1},  {0x0FA0, 1, 1},
                          {0xFFFF, 1, 1}, {0x0145, 2, 2}, {0x0F9F, 24, 79}};
    std::vector<WindowRecordSource> notes(std::size(cases), note(2, 1, 1, 1, 1, 1, 1));
    Fixture f = make_fixture("note_offsets", note_source(notes));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        f.patch16(f.layout.record_offsets[i] + 9, cases[i].stored);
    }
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.stored);
        const auto run = open_note(f, static_cast<int>(i) + 1);
        ASSERT_EQ(run.dumps.size(), 4u) << run.output;
        expect_note(run.dumps[1], NoteView{c.row, c.column, 1, 1, {"0"}});
    }
}

// A note button whose record number names no record draws nothing and still waits for Esc.
TEST(NoteWindow, ButtonWithoutARecordWaitsForEsc) {
    tools::HypertextSource source = note_source({note(2, 1, 1, 1, 1, 1, 1)});
    source.pages[0].table->buttons.push_back(ButtonSource{5, 0, 1, 2, tools::ACTION_SHOW_NOTE, 2});
    Fixture f = make_fixture("note_none", source);
    const auto run = run_reader(f,
                                "key Down\ndump\nkey Enter\ndump\nkey Down\ndump\nkey Esc\n"
                                "key Up\ndump\nkey q\n");
    ASSERT_EQ(run.dumps.size(), 5u) << run.output;
    EXPECT_EQ(run.dumps[1].hex, run.dumps[0].hex);
    EXPECT_EQ(run.dumps[1].field("pointer"), "hidden");
    EXPECT_EQ(run.dumps[2].hex, run.dumps[0].hex);  // Down was dropped by the wait
    EXPECT_EQ(run.dumps[3].attr_at(1, 0), 0x70);    // Up, after Esc: button 1 current
}

}  // namespace
}  // namespace reader_test
