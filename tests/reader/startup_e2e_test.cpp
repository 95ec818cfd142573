// Start-up: the start and summary pages, the memory sizing, and the page index over large or
// unusual page text.
#include <gtest/gtest.h>

#include "tests/reader/reader_fixture.h"

namespace reader_test {
namespace {

TEST(Startup, StartAndSummaryPagesOutOfRangeMeanPageOne) {
    struct PageCase {
        uint16_t start_page, summary_page;
        const char* first_title;
        const char* summary_title;
    };
    const PageCase cases[] = {
        {0, 0, "Page 1", "Page 1"},
        {4, 4, "Page 1", "Page 1"},  // above page_count 3
        {3, 3, "Page 3", "Page 3"},
        {2, 0xFFFF, "Page 2", "Page 1"},
    };
    for (const PageCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start_page << " " << c.summary_page);
        tools::HypertextSource source = chain_of_pages(3, [](int k) { return k % 3 + 1; });
        source.start_page = c.start_page;
        source.summary_page = c.summary_page;
        Fixture f = make_fixture("start_page", source);
        const auto run = run_reader(f, "dump\nkey F2\ndump\nkey q\n");
        ASSERT_EQ(run.dumps.size(), 3u) << run.output;
        EXPECT_EQ(title_of(run.dumps[0]), c.first_title);
        EXPECT_EQ(title_of(run.dumps[1]), c.summary_title);
    }
}

// A start in mode 7 gives the monochrome text mode on any adapter; any other mode, graphics
// included, the colour text mode. The quit sets the start mode again.
TEST(Startup, TextModeFollowsTheStartModeAndTheQuitRestoresIt) {
    struct ModeCase {
        std::vector<std::string> options;
        const char* reader_mode;
        const char* mode_after_quit;
    };
    const ModeCase cases[] = {
        {{"--adapter=vga", "--start-mode=07"}, "07", "07"},
        {{"--adapter=vga", "--start-mode=13"}, "03", "13"},
        {{"--adapter=ega", "--start-mode=10"}, "03", "10"},
        {{"--adapter=hercules"}, "07", "07"},
    };
    tools::HypertextSource source = chain_of_pages(1, [](int) { return 1; });
    Fixture f = make_fixture("start_mode", source);
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.options.back());
        const auto run = run_reader(f, "dump\nkey q\n", c.options);
        ASSERT_EQ(run.dumps.size(), 2u) << run.output << run.errors;
        EXPECT_EQ(run.dumps[0].field("mode"), c.reader_mode);
        EXPECT_EQ(title_of(run.dumps[0]), "Page 1");
        EXPECT_EQ(run.dumps[0].attr_at(2, 2), 0x70);  // the highlight of 07h, in both modes
        EXPECT_EQ(run.dumps[1].field("mode"), c.mode_after_quit);
        EXPECT_EQ(run.exit_status, 0);
    }
}

// Before DOS 2.0 the reader ends at once, with no message and the screen as it was.
TEST(Startup, DosOlderThanTwoEndsSilently) {
    tools::HypertextSource source = chain_of_pages(1, [](int) { return 1; });
    Fixture f = make_fixture("old_dos", source);
    const auto run = run_reader(f, "dump\nkey q\n", {"--dos-version=1.25"});
    EXPECT_EQ(run.exit_status, 0) << run.output << run.errors;
    EXPECT_EQ(run.end_line, "--- end: exit 0");
    ASSERT_EQ(run.dumps.size(), 1u) << run.output;
    EXPECT_NE(run.dumps[0].field("shape"), "2000");
    for (int r = 0; r < 25; ++r)
        EXPECT_EQ(run.dumps[0].row_text(r), std::string(80, ' '));
}

// No paragraph free above the history: the message through DOS, exit 0, and the reader sets
// no mode and leaves the cursor as it was. One paragraph free is enough to run.
TEST(Startup, NoFreeMemoryAboveTheHistoryPrintsTheMessageAndEnds) {
    tools::HypertextSource source = chain_of_pages(
        2, [](int) { return 1; }, PADDING_FOR_MEMORY_TOP);
    tools::WriterOptions options;
    options.min_alloc_paragraphs = 0;
    Fixture f = make_fixture("no_memory", source, options);
    const uint16_t history = Fixture::absolute(f.layout.history_segment);

    const auto refused = run_reader(f, "dump\nkey q\n", {memory_top_option(history)});
    EXPECT_EQ(refused.exit_status, 0) << refused.output << refused.errors;
    EXPECT_EQ(refused.end_line, "--- end: exit 0");
    ASSERT_FALSE(refused.dumps.empty()) << refused.output;
    const auto& d = refused.last();
    EXPECT_NE(d.field("shape"), "2000");
    EXPECT_EQ(d.field("mode"), "03");
    bool shown = false;
    for (int r = 0; r < 25; ++r) {
        if (d.row_text(r, 0, 40) == " La mémoire disponible est insuffisante ") shown = true;
    }
    EXPECT_TRUE(shown) << refused.output;

    const auto runs = run_reader(f, "dump\nkey q\n", {memory_top_option(history + 1)});
    ASSERT_EQ(runs.dumps.size(), 2u) << runs.output << runs.errors;
    EXPECT_EQ(title_of(runs.dumps[0]), "Page 1");
    EXPECT_EQ(runs.exit_status, 0);
}

// A machine without a display: the reader runs blind and ends with q; what it prints through
// DOS (here the start-up's lack of memory) comes as the teleprinter's first line.
TEST(Startup, WithoutADisplayOnlyWhatDosPrintsIsShown) {
    tools::HypertextSource source = chain_of_pages(
        2, [](int) { return 2; }, PADDING_FOR_MEMORY_TOP);
    tools::WriterOptions options;
    options.min_alloc_paragraphs = 0;
    Fixture f = make_fixture("no_display", source, options);
    const uint16_t history = Fixture::absolute(f.layout.history_segment);

    const auto blind =
        run_reader(f, "dump\nkey Enter\nkey F1\ndump\nkey Esc\nkey q\n", {"--adapter=none"});
    EXPECT_EQ(blind.exit_status, 0) << blind.output << blind.errors;
    EXPECT_EQ(blind.end_line, "--- end: exit 0");
    ASSERT_EQ(blind.dumps.size(), 3u) << blind.output;
    for (const auto& d : blind.dumps) {
        EXPECT_EQ(d.header, "--- screen none cursor=0,0 beeps=0");
        for (int r = 0; r < 25; ++r)
            EXPECT_EQ(d.row_text(r), std::string(80, ' ')) << r;
    }

    const auto refused =
        run_reader(f, "dump\nkey q\n", {"--adapter=none", memory_top_option(history)});
    EXPECT_EQ(refused.exit_status, 0) << refused.output << refused.errors;
    ASSERT_EQ(refused.dumps.size(), 1u) << refused.output;
    EXPECT_EQ(refused.last().header, "--- screen none cursor=0,41 beeps=0");
    EXPECT_EQ(refused.last().row_text(0, 0, 40), " La mémoire disponible est insuffisante ");
}

// Five pages of 20 000-character lines: 100 KB of page text, every page found.
TEST(Startup, PageIndexReachesBeyondSixtyFourKilobytes) {
    tools::HypertextSource source;
    for (int k = 1; k <= 5; ++k) {
        tools::PageSource page =
            text_page("Page " + std::to_string(k), {std::string(20000, static_cast<char>('a' + k)),
                                                    "fin de la page " + std::to_string(k)});
        page.table = tools::ButtonTableSource{};
        page.table->scroll_flags = tools::SCROLL_FLAG_PAGE_DOWN;
        source.pages.push_back(page);
    }
    Fixture f = make_fixture("large_text", source);
    ASSERT_GT(f.layout.page_offsets[4], f.layout.page_offsets[0] + 0x10000);
    const auto run = run_reader(f,
                                "dump\nkey PgDn\ndump\nkey PgDn\ndump\nkey PgDn\ndump\n"
                                "key PgDn\ndump\nkey q\n");
    ASSERT_EQ(run.dumps.size(), 6u) << run.output;
    for (int k = 1; k <= 5; ++k) {
        SCOPED_TRACE(k);
        const auto& d = run.dumps[k - 1];
        EXPECT_EQ(title_of(d), "Page " + std::to_string(k));
        EXPECT_EQ(d.row_text(1), std::string(80, static_cast<char>('a' + k)));
        EXPECT_EQ(d.row_text(2, 0, 16), "fin de la page " + std::to_string(k));
    }
}

// A page of exactly FFF0h bytes whose 25th LF is its last byte is indexed as usual; a page
// whose 25th LF lies past FFF0h bytes ends there, and the next page starts at that byte.
TEST(Startup, PageLengthLimitOfFFF0hBytes) {
    const std::size_t limit = 0xFFF0;
    auto raw_page = [](const std::string& text) {
        tools::PageSource page;
        page.text = text;
        page.raw = true;
        page.table = tools::ButtonTableSource{};
        page.table->scroll_flags = tools::SCROLL_FLAG_PAGE_DOWN;
        return page;
    };
    const std::string head = "Exact\n" + std::string(23, '\n');
    const std::string exact = head + std::string(limit - head.size() - 1, 'x') + "\n";
    ASSERT_EQ(exact.size(), limit);
    const std::string long_head = "Long\n" + std::string(23, '\n');
    const std::string too_long = long_head + std::string(limit - long_head.size(), 'y') + "MARK\n";

    tools::HypertextSource source;
    source.pages.push_back(raw_page(exact));
    source.pages.push_back(raw_page(too_long));
    source.pages.push_back(text_page("Trois"));
    Fixture f = make_fixture("page_limit", source);
    const auto run = run_reader(f, "dump\nkey PgDn\ndump\nkey PgDn\ndump\nkey q\n");
    ASSERT_EQ(run.dumps.size(), 4u) << run.output;
    EXPECT_EQ(title_of(run.dumps[0]), "Exact");
    EXPECT_EQ(run.dumps[0].row_text(24, 0, 77), std::string(77, 'x'));
    EXPECT_EQ(title_of(run.dumps[1]), "Long");
    EXPECT_EQ(run.dumps[1].row_text(24, 0, 77), std::string(77, 'y'));
    // The third page begins FFF0h bytes into the second: with the end of its last line.
    EXPECT_EQ(title_of(run.dumps[2]), "MARK");
    EXPECT_EQ(run.dumps[2].row_text(1, 0, 5), "Trois");
}

// 8192 pages, the most that the page index holds; the last one is found.
TEST(Startup, EightThousandOneHundredNinetyTwoPages) {
    tools::HypertextSource source;
    for (int k = 1; k <= 8192; ++k)
        source.pages.push_back(text_page("Page " + std::to_string(k)));
    source.start_page = 8192;
    tools::WriterOptions options;
    options.line_end = tools::LineEnd::LF;
    Fixture f = make_fixture("max_pages", source, options);
    const auto run = run_reader(f, "dump\nkey F2\ndump\nkey Esc\ndump\nkey q\n");
    ASSERT_EQ(run.dumps.size(), 4u) << run.output << run.errors;
    EXPECT_EQ(title_of(run.dumps[0]), "Page 8192");
    EXPECT_EQ(title_of(run.dumps[1]), "Page 1");
    EXPECT_EQ(title_of(run.dumps[2]), "Page 8192");
}

}  // namespace
}  // namespace reader_test
