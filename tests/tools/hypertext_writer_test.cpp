/*
 * Builds small hypertexts with write_hypertext and compares the returned bytes with fixed numbers
 * and with the HypertextLayout that the same call fills in. Several tests first cut the file at
 * layout.header_bytes, so that offsets in their image variable count from the start of the image,
 * not from the start of the file. small_hypertext is the input that most of the expected values
 * come from: its page texts, button counts and tail length are worked into the sums of several
 * tests, so a change there has to be carried into them. The tests on the search limit, raw pages
 * and refusals bring sources of their own.
 */
#include "tools/hypertext/hypertext_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/machine/byte_order.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Joins the bytes at offset and offset + 1, low byte first, so 0Dh 05h reads as 050Dh. The vector
// is indexed without a bounds check, so both bytes must exist.
uint16_t word_at(const Bytes& bytes, std::size_t offset) {
    return platform::get_le16(&bytes[offset]);
}

// Works on the half-open range from..to, measured from the start of bytes. A count equal to to -
// from shows that the whole range holds that byte, a count of 0 that the byte is absent. An empty
// range gives 0.
std::size_t count_byte(const Bytes& bytes, std::size_t from, std::size_t to, uint8_t value) {
    return static_cast<std::size_t>(std::count(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                                               bytes.begin() + static_cast<std::ptrdiff_t>(to),
                                               value));
}

// Three pages: page 1 with two buttons, page 2 without a table, page 3 with an empty table;
// a program with a 14-character tail, a note, and the command interpreter.
tools::HypertextSource small_hypertext() {
    tools::HypertextSource source;
    tools::ButtonTableSource first;
    first.body_attribute = 0x17;
    first.title_attribute = 0x30;
    first.scroll_flags = tools::SCROLL_FLAG_PAGE_DOWN;
    first.help_attribute = 0x3F;
    // The order is row, column, height, width, action, target. The second button sits in the last
    // cell of an 80 x 25 screen, which gives the largest offset a visible cell can have.
    first.buttons = {{5, 3, 3, 36, tools::ACTION_GOTO_PAGE, 3},
                     {24, 79, 1, 1, tools::ACTION_RUN_PROGRAM, 1}};
    // Left at its defaults, yet handed to page 3, so that page counts as having a table and
    // table_count becomes 3. With std::nullopt there, the count would stop at page 1.
    tools::ButtonTableSource third;
    // The three texts end in LF, in nothing and in CR LF. The writer strips these ends before
    // adding its own, which leaves 12, 9 and 5 bytes of text.
    source.pages = {{"Titre\nligne 1\n", false, first},
                    {"Page deux", false, std::nullopt},
                    {"Trois\r\n", false, third}};
    source.records = {
        tools::ProgramRecordSource{"NOUVELLE.EXE", tools::SCREEN_KEEP, " NEWS.TXT /A/B"},
        tools::WindowRecordSource{3, 1, 2, 7, 48, 0x70, 8, 16},
        tools::ProgramRecordSource{"", tools::SCREEN_CLEAR, ""}};
    source.start_page = 2;
    source.summary_page = 1;
    return source;
}

// One pairing of header size and relocation form, with the values the file must then show.
// table_offset counts from the start of the file; the relocation segment and offset point into the
// image. first_relocation_offset belongs to the word at 116h, and the other three entries follow
// in steps of 2.
struct MzCase {
    tools::HeaderForm header;
    tools::RelocationForm relocations;
    uint16_t header_paragraphs;
    uint16_t table_offset;
    uint16_t relocation_segment;
    uint16_t first_relocation_offset;
};

class MzHeader : public ::testing::TestWithParam<MzCase> {};

TEST_P(MzHeader, FieldsAndRelocationTable) {
    const MzCase& c = GetParam();
    tools::WriterOptions options;
    options.header = c.header;
    options.relocations = c.relocations;
    tools::HypertextLayout layout;
    const Bytes file = tools::write_hypertext(small_hypertext(), options, &layout);
    // Must stop the test: a refused source gives an empty vector, and the indexing below would
    // read outside it.
    ASSERT_FALSE(file.empty());

    EXPECT_EQ(file[0], 'M');
    EXPECT_EQ(file[1], 'Z');
    // The two size words describe the whole file, header included: the bytes in its last 512-byte
    // block, then the number of blocks with a partial one counted. With a 48-byte header and CR LF
    // line ends the file has 5776 bytes, 11 * 512 + 144, so the words are 144 and 12.
    EXPECT_EQ(word_at(file, 0x02), file.size() % 512);
    EXPECT_EQ(word_at(file, 0x04), (file.size() + 511) / 512);
    EXPECT_EQ(word_at(file, 0x06), 4);
    EXPECT_EQ(word_at(file, 0x08), c.header_paragraphs);
    // Paragraphs needed beyond the image, from the page index up to and including the first
    // paragraph of the history. An index at 358 and a history at 360 give 3.
    EXPECT_EQ(word_at(file, 0x0A), layout.history_segment - layout.page_index_segment + 1);
    EXPECT_EQ(word_at(file, 0x0C), 0xFFFF);
    EXPECT_EQ(word_at(file, 0x0E), 0x0000);  // SS
    EXPECT_EQ(word_at(file, 0x10), 0x0100);  // SP
    EXPECT_EQ(word_at(file, 0x12), 0);       // checksum
    // With the CS below, the entry point is 10h * 16 + 50Dh = 60Dh in the image, between the
    // header words and the page text.
    EXPECT_EQ(word_at(file, 0x14), 0x050D);  // IP
    EXPECT_EQ(word_at(file, 0x16), 0x0010);  // CS
    EXPECT_EQ(word_at(file, 0x18), c.table_offset);
    EXPECT_EQ(word_at(file, 0x1A), 0);  // overlay

    // Image offsets of the four words that hold segments. DOS adds the load segment to them, so
    // each one needs an entry; the counts at 110h to 114h must stay as written and have none.
    const uint32_t relocated[] = {0x116, 0x118, 0x11A, 0x11C};
    for (std::size_t i = 0; i < 4; ++i) {
        const std::size_t entry = c.table_offset + 4 * i;
        EXPECT_EQ(word_at(file, entry), c.first_relocation_offset + 2 * i);
        EXPECT_EQ(word_at(file, entry + 2), c.relocation_segment);
        // Both forms must reach the same word: 10h * 16 + 16h and 0 * 16 + 116h are both 116h.
        EXPECT_EQ(c.relocation_segment * 16u + word_at(file, entry), relocated[i]);
    }
    const std::size_t header_bytes = c.header_paragraphs * 16u;
    EXPECT_EQ(layout.header_bytes, header_bytes);
    // Four entries take 16 bytes, and what remains of the header must be zero. That is 48 - 28 -
    // 16 = 4 bytes in the short form and 80 - 64 - 16 = 0 in the long one, where the range is
    // empty.
    EXPECT_EQ(count_byte(file, c.table_offset + 16u, header_bytes, 0),
              header_bytes - c.table_offset - 16u);
    EXPECT_EQ(file.size(), header_bytes + layout.image_bytes);  // nothing after the image
}

INSTANTIATE_TEST_SUITE_P(
    BothForms, MzHeader,
    ::testing::Values(MzCase{tools::HeaderForm::THREE_PARAGRAPHS,
                             tools::RelocationForm::SEGMENT_10H, 3, 0x1C, 0x10, 0x16},
                      MzCase{tools::HeaderForm::THREE_PARAGRAPHS, tools::RelocationForm::SEGMENT_0,
                             3, 0x1C, 0, 0x116},
                      MzCase{tools::HeaderForm::FIVE_PARAGRAPHS, tools::RelocationForm::SEGMENT_10H,
                             5, 0x40, 0x10, 0x16},
                      MzCase{tools::HeaderForm::FIVE_PARAGRAPHS, tools::RelocationForm::SEGMENT_0,
                             5, 0x40, 0, 0x116}));

TEST(HypertextWriter, HeaderWordsFollowTheirRules) {
    tools::HypertextLayout layout;
    const Bytes file = tools::write_hypertext(small_hypertext(), {}, &layout);
    const Bytes image(file.begin() + layout.header_bytes, file.end());

    EXPECT_EQ(word_at(image, 0x110), 3);      // page_count
    EXPECT_EQ(word_at(image, 0x112), 3);      // table_count: last page with a table
    EXPECT_EQ(word_at(image, 0x114), 0);      // history capacity, the reader's
    EXPECT_EQ(word_at(image, 0x116), 0x152);  // page_text_segment
    const uint16_t index_segment = word_at(image, 0x118);
    const uint16_t table_segment = word_at(image, 0x11A);
    const uint16_t history_segment = word_at(image, 0x11C);
    // Segments name multiples of 16 bytes. Without this padding the division in the next check
    // would drop a remainder, and the index would overlap the end of the image.
    EXPECT_EQ(image.size() % 16, 0u);
    EXPECT_EQ(index_segment, image.size() / 16);
    // Three index entries of 8 bytes make 24; the division gives 1 and the added 1 covers the
    // remainder, so the history begins 2 paragraphs after the index.
    EXPECT_EQ(history_segment, index_segment + (8 * 3) / 16 + 1);
    EXPECT_GE(table_segment * 16u, layout.page_text_end);
    EXPECT_EQ(table_segment * 16u, layout.table_area_offset);
    EXPECT_EQ(layout.page_index_segment, index_segment);

    // the last record ends in the image's last paragraph
    EXPECT_GT(layout.records_end, image.size() - 16);
    EXPECT_LE(layout.records_end, image.size());
}

TEST(HypertextWriter, ImageFrameHoldsBannerAndNoReaderBytes) {
    tools::HypertextLayout layout;
    const Bytes file = tools::write_hypertext(small_hypertext(), {}, &layout);
    const Bytes image(file.begin() + layout.header_bytes, file.end());

    EXPECT_EQ(image[0], 0x0D);
    EXPECT_EQ(image[1], 0x0A);
    EXPECT_EQ(count_byte(image, 2, 82, 0x0A) + count_byte(image, 2, 82, 0x0D), 0u);
    EXPECT_EQ(count_byte(image, 2, 82, 0), 0u);
    EXPECT_EQ(image[82], 0x0D);
    EXPECT_EQ(image[83], 0x0A);
    // Apart from the banner and the seven words from 110h to 11Dh, the frame before the page text
    // must be zero.
    EXPECT_EQ(count_byte(image, 84, 0x110, 0), 0x110u - 84);
    EXPECT_EQ(count_byte(image, 0x11E, 0x1520, 0), 0x1520u - 0x11E);
    EXPECT_EQ(layout.page_offsets.front(), 0x1520u);
}

TEST(HypertextWriter, TablesAndRecordsLieBackToBack) {
    tools::HypertextLayout layout;
    const Bytes file = tools::write_hypertext(small_hypertext(), {}, &layout);
    const Bytes image(file.begin() + layout.header_bytes, file.end());
    const uint32_t area = layout.table_area_offset;

    EXPECT_EQ(word_at(image, area + 0), 3);  // table_count
    EXPECT_EQ(word_at(image, area + 2), 2);  // start_page
    EXPECT_EQ(word_at(image, area + 4), 1);  // summary_page
    EXPECT_EQ(word_at(image, area + 6), 3);  // record_count
    EXPECT_EQ(count_byte(image, area + 8, area + 16, 0), 8u);

    ASSERT_EQ(layout.table_offsets.size(), 3u);
    // A table takes 8 bytes plus 8 for each button: 24, 8 and 8 here. After the 16-byte area
    // header, the first record therefore begins 16 + 24 + 8 + 8 = 56 bytes into the area.
    EXPECT_EQ(layout.table_offsets[0], area + 16);
    EXPECT_EQ(layout.table_offsets[1], layout.table_offsets[0] + 8 * (2 + 1));
    EXPECT_EQ(layout.table_offsets[2], layout.table_offsets[1] + 8 * (0 + 1));
    EXPECT_EQ(layout.first_record_offset, layout.table_offsets[2] + 8 * (0 + 1));

    const Bytes first_table_head(image.begin() + layout.table_offsets[0],
                                 image.begin() + layout.table_offsets[0] + 8);
    EXPECT_EQ(first_table_head, (Bytes{2, 0, 0x17, 0x30, 0x02, 0x3F, 0, 0}));
    const uint32_t button1 = layout.table_offsets[0] + 8;
    // 807, the place of the cell's attribute byte: 160 bytes for each row, 2 for each column, and
    // 1 to step over the character.
    EXPECT_EQ(word_at(image, button1), 5 * 160 + 3 * 2 + 1);
    EXPECT_EQ(image[button1 + 2], 3);   // height
    EXPECT_EQ(image[button1 + 3], 36);  // width
    EXPECT_EQ(word_at(image, button1 + 4), tools::ACTION_GOTO_PAGE);
    EXPECT_EQ(word_at(image, button1 + 6), 3);
    EXPECT_EQ(word_at(image, button1 + 8), 0x0F9F);  // row 24, column 79

    // page 2 has no table of its own but lies below the last one
    const Bytes second(image.begin() + layout.table_offsets[1],
                       image.begin() + layout.table_offsets[1] + 8);
    EXPECT_EQ(second,
              Bytes(std::begin(tools::EMPTY_BUTTON_TABLE), std::end(tools::EMPTY_BUTTON_TABLE)));
    // page 3's explicit empty table has the same bytes
    const Bytes third(image.begin() + layout.table_offsets[2],
                      image.begin() + layout.table_offsets[2] + 8);
    EXPECT_EQ(third, second);

    ASSERT_EQ(layout.record_offsets.size(), 3u);
    EXPECT_EQ(layout.record_offsets[0], layout.first_record_offset);
    // The byte at 13 is the tail length m. Before the tail lie 12 name bytes, the screen byte and
    // that length, and one CR follows it, which makes 15 + m.
    for (std::size_t i = 0; i + 1 < 3; ++i) {  // record i+1 begins 15 + m after record i
        const uint32_t record = layout.record_offsets[i];
        EXPECT_EQ(layout.record_offsets[i + 1], record + 15 + image[record + 13]);
    }
    EXPECT_EQ(layout.record_offsets[1] - layout.record_offsets[0], 29u);  // 14-character tail
    EXPECT_EQ(layout.records_end, layout.record_offsets[2] + 15);

    const uint32_t program = layout.record_offsets[0];
    EXPECT_EQ(std::string(image.begin() + program, image.begin() + program + 12), "NOUVELLE.EXE");
    EXPECT_EQ(image[program + 12], tools::SCREEN_KEEP);
    EXPECT_EQ(image[program + 13], 14);
    EXPECT_EQ(std::string(image.begin() + program + 14, image.begin() + program + 28),
              " NEWS.TXT /A/B");
    EXPECT_EQ(image[program + 28], 0x0D);

    const uint32_t note = layout.record_offsets[1];
    const Bytes window(image.begin() + note, image.begin() + note + 15);
    // 1312, or 520h, stored as 20h 05h. Unlike a button position it has no + 1, so it names the
    // character byte of the cell.
    constexpr uint16_t cell = 8 * 160 + 16 * 2;
    EXPECT_EQ(window,
              (Bytes{2, 0, 3, 0, 1, 2, 7, 48, 0x70, cell & 0xFF, cell >> 8, 0, 0, 0, 0x0D}));

    const uint32_t shell = layout.record_offsets[2];
    EXPECT_EQ(count_byte(image, shell, shell + 12, 0), 12u);
    EXPECT_EQ(image[shell + 13], 0);
    EXPECT_EQ(image[shell + 14], 0x0D);
    EXPECT_EQ(count_byte(image, layout.records_end, image.size(), 0),
              image.size() - layout.records_end);
}

TEST(HypertextWriter, PagesArePaddedToTwentyFiveLines) {
    for (tools::LineEnd line_end : {tools::LineEnd::CR_LF, tools::LineEnd::LF}) {
        tools::WriterOptions options;
        options.line_end = line_end;
        tools::HypertextLayout layout;
        const Bytes file = tools::write_hypertext(small_hypertext(), options, &layout);
        const Bytes image(file.begin() + layout.header_bytes, file.end());
        const std::size_t end_bytes = line_end == tools::LineEnd::CR_LF ? 2 : 1;

        // The third line end belongs to the first empty line that the writer adds to fill the
        // page.
        const std::string expected_first =
            line_end == tools::LineEnd::CR_LF ? "Titre\r\nligne 1\r\n\r\n" : "Titre\nligne 1\n\n";
        EXPECT_EQ(std::string(image.begin() + layout.page_offsets[0],
                              image.begin() + layout.page_offsets[0] + expected_first.size()),
                  expected_first);
        const uint32_t ends[] = {layout.page_offsets[1], layout.page_offsets[2],
                                 layout.page_text_end};
        // Text bytes alone; the 25 line ends are added in the check below. With CR LF the first
        // page takes 12 + 50 = 62 bytes, with LF 12 + 25 = 37.
        const std::size_t text_bytes[] = {5 + 7, 9, 5};
        for (std::size_t k = 0; k < 3; ++k) {
            const uint32_t start = layout.page_offsets[k];
            EXPECT_EQ(count_byte(image, start, ends[k], 0x0A), 25u);
            EXPECT_EQ(count_byte(image, start, ends[k], 0x0D), end_bytes == 2 ? 25u : 0u);
            EXPECT_EQ(ends[k] - start, text_bytes[k] + 25 * end_bytes);
            EXPECT_EQ(image[ends[k] - 1], 0x0A);
        }
        // filler: line ends, then zeros up to the table area's paragraph
        EXPECT_EQ(count_byte(image, layout.page_text_end, layout.page_text_end + 16, 0x0A), 16u);
        EXPECT_EQ(count_byte(image, layout.page_text_end + 16, layout.table_area_offset, 0),
                  layout.table_area_offset - (layout.page_text_end + 16));
        // The filler is 16 line ends plus at most 15 zeros of padding, so 31 bytes is the largest
        // gap.
        EXPECT_LT(layout.table_area_offset - layout.page_text_end, 16u + 16u);
    }
}

// The search ends at a line that begins in the 16 bytes before the table area: wherever the
// last page ends in its paragraph, its last line, however short, begins before them.
TEST(HypertextWriter, TheLastLineOfTheLastPageBeginsBeforeTheSearchLimit) {
    for (tools::LineEnd line_end : {tools::LineEnd::CR_LF, tools::LineEnd::LF}) {
        // Lengthening one line by 0 to 15 dots moves the end of the page through all 16 positions
        // within a paragraph.
        for (std::size_t padding = 0; padding < 16; ++padding) {
            std::string text = "T\n" + std::string(padding, '.') + "\n";
            // T, the dots, 22 empty lines and Z make exactly 25 lines, so the writer adds none and
            // Z stays the last line.
            text += std::string(22, '\n') + "Z\n";
            tools::HypertextSource source;
            source.pages = {{"Titre\n", false, std::nullopt}, {text, false, std::nullopt}};
            tools::WriterOptions options;
            options.line_end = line_end;
            tools::HypertextLayout layout;
            ASSERT_FALSE(tools::write_hypertext(source, options, &layout).empty());
            // Z and its line end take 2 bytes with LF and 3 with CR LF.
            const uint32_t last_line =
                layout.page_text_end - (line_end == tools::LineEnd::LF ? 2 : 3);
            EXPECT_LT(last_line, layout.table_area_offset - 16) << padding;
        }
    }
}

TEST(HypertextWriter, RawPageAndOptionsAreTakenAsGiven) {
    tools::HypertextSource source;
    // 25 line ends of two kinds. A raw page is neither padded nor converted, so it has to arrive
    // complete.
    const std::string mixed = "A\r\nB\n" + std::string(23, '\n');
    source.pages = {{mixed, true, std::nullopt}};
    tools::WriterOptions options;
    // Replaces the computed value, which for one page would be 2: the index entry takes less than
    // a paragraph, so the history begins one paragraph after the index.
    options.min_alloc_paragraphs = 118;
    tools::HypertextLayout layout;
    const Bytes file = tools::write_hypertext(source, options, &layout);
    const Bytes image(file.begin() + layout.header_bytes, file.end());

    EXPECT_EQ(std::string(image.begin() + 0x1520, image.begin() + 0x1520 + mixed.size()), mixed);
    EXPECT_EQ(word_at(file, 0x0A), 118);
    // table_count 0: record 1 begins 16 bytes into the table area
    EXPECT_EQ(word_at(image, 0x112), 0);
    EXPECT_TRUE(layout.table_offsets.empty());
    EXPECT_EQ(layout.first_record_offset, layout.table_area_offset + 16);
}

TEST(HypertextWriter, RefusesWhatItCannotWrite) {
    tools::HypertextSource long_page;
    long_page.pages = {{std::string(25, '\n') + "x", false, std::nullopt}};
    EXPECT_NE(tools::check_hypertext_source(long_page), "");
    EXPECT_TRUE(tools::write_hypertext(long_page).empty());

    tools::HypertextSource long_name;
    long_name.pages = {{"", false, std::nullopt}};
    // 13 characters, one more than the name field. The page itself is acceptable, so the refusal
    // comes from the record.
    long_name.records = {tools::ProgramRecordSource{"ABCDEFGHI.EXE", tools::SCREEN_CLEAR, ""}};
    EXPECT_NE(tools::check_hypertext_source(long_name), "");
    EXPECT_TRUE(tools::write_hypertext(long_name).empty());

    tools::HypertextSource full_page;  // 25 lines exactly, the last one ended
    full_page.pages = {{std::string(25, '\n'), false, std::nullopt}};
    EXPECT_EQ(tools::check_hypertext_source(full_page), "");
}

}  // namespace
