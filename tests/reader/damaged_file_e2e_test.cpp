// Hypertexts that break the rules of their data: refused with one clear message through DOS
// and exit code 1, before the screen is touched.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/dos/exe_header.h"
#include "tests/reader/reader_fixture.h"

namespace reader_test {
namespace {

// Builds a sound two-page hypertext, damages one thing in it and expects the reader to refuse the
// file before it draws. These constants are the places in the program image of the header words
// that patch16 overwrites, while the layout kept in the Fixture supplies the correct values to
// deviate from. expect_refused() holds the checks shared by the refusals, and UndamagedFixtureRuns
// is the control that gives them their meaning.
constexpr uint32_t PAGE_COUNT = tools::IMAGE_OFFSET_PAGE_COUNT;
constexpr uint32_t TABLE_COUNT = tools::IMAGE_OFFSET_TABLE_COUNT;
// Segment values count paragraphs of 16 bytes, so a patch of one more or one less moves an area by
// 16 bytes.
constexpr uint32_t PAGE_TEXT = tools::IMAGE_OFFSET_PAGE_TEXT_SEGMENT;
constexpr uint32_t PAGE_INDEX = tools::IMAGE_OFFSET_PAGE_INDEX_SEGMENT;
constexpr uint32_t TABLE_AREA = tools::IMAGE_OFFSET_TABLE_AREA_SEGMENT;
constexpr uint32_t HISTORY = tools::IMAGE_OFFSET_HISTORY_SEGMENT;

tools::HypertextSource two_pages() {
    // k % 2 + 1 links the pages in a ring: page 1 leads to 2 and page 2 to 1. The program record
    // puts data behind the last button table.
    tools::HypertextSource source = chain_of_pages(2, [](int k) { return k % 2 + 1; });
    source.records.push_back(tools::ProgramRecordSource{"PROG.EXE", tools::SCREEN_CLEAR, ""});
    return source;
}

void expect_refused(const test_support::RunResult& run) {
    EXPECT_EQ(run.exit_status, 1) << run.output << run.errors;
    EXPECT_EQ(run.end_line, "--- end: exit 1");
    EXPECT_NE(run.errors.find("Fichier hypertexte endommagé"), std::string::npos) << run.errors;
    ASSERT_FALSE(run.dumps.empty()) << run.output;
    const auto& d = run.last();
    EXPECT_EQ(d.field("mode"), "03");
    // 2000 is the shape of a hidden cursor, which a reader showing a page would have set.
    EXPECT_NE(d.field("shape"), "2000");  // the reader never hid the cursor
}

TEST(DamagedFile, PatchedHeaderWordsAndTablesAreRefused) {
    // The damage is a function and not a fixed value, because most patches depend on the layout of
    // the fixture just built.
    struct DamageCase {
        const char* name;
        std::function<void(Fixture&)> damage;
    };
    const DamageCase cases[] = {
        {"table_count above page_count", [](Fixture& f) { f.patch16(TABLE_COUNT, 3); }},
        {"page_count 8193", [](Fixture& f) { f.patch16(PAGE_COUNT, 8193); }},
        {"page text inside the reader's own bytes",
         [](Fixture& f) { f.patch16(PAGE_TEXT, 0x100); }},
        {"page text past the image",
         [](Fixture& f) { f.patch16(PAGE_TEXT, f.layout.page_index_segment + 2); }},
        {"table area before the page text",
         [](Fixture& f) { f.patch16(TABLE_AREA, f.layout.page_text_segment - 1); }},
        {"table area at the page text (empty page text)",
         [](Fixture& f) { f.patch16(TABLE_AREA, f.layout.page_text_segment); }},
        {"table area at the image end",
         [](Fixture& f) { f.patch16(TABLE_AREA, f.layout.page_index_segment); }},
        {"page index before the image end",
         [](Fixture& f) { f.patch16(PAGE_INDEX, f.layout.page_index_segment - 1); }},
        {"page index past the image end",
         [](Fixture& f) { f.patch16(PAGE_INDEX, f.layout.page_index_segment + 1); }},
        {"history one paragraph late",
         [](Fixture& f) { f.patch16(HISTORY, f.layout.history_segment + 1); }},
        {"history inside the page index",
         [](Fixture& f) { f.patch16(HISTORY, f.layout.history_segment - 1); }},
        {"button table running past the image end",
         [](Fixture& f) { f.patch16(f.layout.table_offsets[1], 0x7FFF); }},
        {"button table ending just past the image end",
         [](Fixture& f) {
             // Table 2 is the last thing before the record (15 bytes) and the padding.
             const uint32_t left = f.layout.image_bytes - f.layout.table_offsets[1];
             // The first word of a table is its number of buttons, at 8 bytes each. With 40 bytes
             // left the count becomes 5, whose 40 bytes already use up the room, so the count word
             // in front pushes the end past the image.
             f.patch16(f.layout.table_offsets[1], static_cast<uint16_t>(left / 8));
         }},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case keeps one patch from adding to the next. The q in the script
        // ends a reader that wrongly accepts the file, and the exit status then shows it.
        Fixture f = make_fixture("damaged", two_pages());
        c.damage(f);
        expect_refused(run_reader(f, "dump\nkey q\n"));
    }
}

TEST(DamagedFile, PageCountsOfZeroAndAbove8192AreRefused) {
    {
        SCOPED_TRACE("no page");
        Fixture f = make_fixture("no_page", tools::HypertextSource{});
        expect_refused(run_reader(f, "dump\nkey q\n"));
    }
    {
        SCOPED_TRACE("8193 pages");
        tools::HypertextSource source;
        // These pages really exist, unlike in the patched case above, where the header claims 8193
        // for a file of two. Here the count itself is what must be refused.
        for (int k = 1; k <= 8193; ++k)
            source.pages.push_back(text_page("P"));
        tools::WriterOptions options;
        options.line_end = tools::LineEnd::LF;
        Fixture f = make_fixture("too_many_pages", source, options);
        expect_refused(run_reader(f, "dump\nkey q\n"));
    }
}

// The file ends inside its table area, its MZ header telling the shorter length.
TEST(DamagedFile, FileCutInItsTableAreaIsRefused) {
    Fixture f = make_fixture("cut", two_pages());
    // Rounds down to a whole paragraph, for example 1000 to 992, so the cut lies at or before the
    // start of the second button table.
    const uint32_t image_bytes = f.layout.table_offsets[1] / 16 * 16;
    platform::ExeHeader header;
    std::string reason;
    ASSERT_TRUE(platform::parse_exe_header(f.bytes, &header, &reason)) << reason;
    f.bytes.resize(f.layout.file_offset(image_bytes));
    // The length is taken after the resize and written back into the header, so header and file
    // agree and the refusal has to come from the hypertext data.
    platform::set_exe_file_bytes(header, static_cast<uint32_t>(f.bytes.size()));
    platform::write_exe_header(header, f.bytes);
    expect_refused(run_reader(f, "dump\nkey q\n"));
}

// The same file before any damage runs, so the refusals above come from the damage.
TEST(DamagedFile, UndamagedFixtureRuns) {
    Fixture f = make_fixture("undamaged", two_pages());
    const auto run = run_reader(f, "dump\nkey q\n");
    EXPECT_EQ(run.exit_status, 0) << run.output << run.errors;
    // One dump from the script and one from the end of the run.
    ASSERT_EQ(run.dumps.size(), 2u);
    EXPECT_EQ(title_of(run.dumps[0]), "Page 1");
}

}  // namespace
}  // namespace reader_test
