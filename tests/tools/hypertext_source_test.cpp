/*
 * Checks how hypertext source text becomes a HypertextSource, and which message comes back when it
 * does not. One small source is parsed and compared field by field, then handed to build_hypertext
 * to see that it also yields output. Tables of faulty sources pair each text with the whole of
 * error.text(), including the line number where there is one. The last test takes a fault through
 * the mkhyper program itself, run as a child process, and reads its output and exit status.
 */
#include "tools/hypertext/hypertext_source.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdio>
#include <string>

namespace {

// Labels may be used before they are defined: summary names menu, and note extrait names notes,
// ahead of both page lines. Pages and records are each numbered from 1 in order of appearance, so
// notes is page 2 and extrait is record 3.
constexpr const char* SMALL_SOURCE = R"(# a comment
summary menu
program photo MONTAGE.EXE clear
program news  NOUVELLE.EXE keep " NEWS.TXT"
note extrait page=notes skip_lines=2 rows=3 columns=30 attribute=4E row=5 column=10

page menu
attributes body=17 title=30
scroll both
button 5 3 3 36 goto notes
button 9 3 1 10 run news
button 10 3 1 10 note extrait
button 24 70 1 10 quit
|  Métrologie
|  ┌──┐
page notes
|Notes
)";

TEST(HypertextSource, ReadsPagesButtonsAndRecords) {
    tools::HypertextSource source;
    tools::SourceError error;
    ASSERT_TRUE(tools::parse_hypertext_source(SMALL_SOURCE, source, error)) << error.text();

    ASSERT_EQ(source.pages.size(), 2u);
    // The bar that marks page text is dropped, but the spaces after it belong to the page and
    // stay.
    EXPECT_EQ(source.pages[0].text, "  M\x82trologie\n  \xDA\xC4\xC4\xBF\n");
    EXPECT_EQ(source.summary_page, 1);
    // No line of the source sets a start page, so this is the default.
    EXPECT_EQ(source.start_page, 1);
    ASSERT_TRUE(source.pages[0].table.has_value());
    // Page notes has no attributes, scroll or button line, and so gets no table at all rather than
    // an empty one.
    EXPECT_FALSE(source.pages[1].table.has_value());
    const tools::ButtonTableSource& table = *source.pages[0].table;
    EXPECT_EQ(table.body_attribute, 0x17);
    EXPECT_EQ(table.title_attribute, 0x30);
    EXPECT_EQ(table.help_attribute, tools::DEFAULT_HELP_ATTRIBUTE);
    EXPECT_EQ(table.scroll_flags, 3);

    // ASSERT rather than EXPECT, because the loop below indexes four buttons and must not run on a
    // shorter vector.
    ASSERT_EQ(table.buttons.size(), 4u);
    // Targets are the resolved numbers: page 2 for notes, record 2 for news, record 3 for extrait,
    // and 0 for quit, which has none.
    const struct {
        uint8_t row, column, height, width;
        uint16_t action, target;
    } expected[] = {{5, 3, 3, 36, tools::ACTION_GOTO_PAGE, 2},
                    {9, 3, 1, 10, tools::ACTION_RUN_PROGRAM, 2},
                    {10, 3, 1, 10, tools::ACTION_SHOW_NOTE, 3},
                    {24, 70, 1, 10, tools::ACTION_QUIT, 0}};
    for (std::size_t i = 0; i < 4; ++i) {
        const tools::ButtonSource& b = table.buttons[i];
        EXPECT_EQ(b.row, expected[i].row);
        EXPECT_EQ(b.column, expected[i].column);
        EXPECT_EQ(b.height, expected[i].height);
        EXPECT_EQ(b.width, expected[i].width);
        EXPECT_EQ(b.action, expected[i].action);
        EXPECT_EQ(b.target, expected[i].target);
    }

    ASSERT_EQ(source.records.size(), 3u);
    const auto& news = std::get<tools::ProgramRecordSource>(source.records[1]);
    EXPECT_EQ(news.name, "NOUVELLE.EXE");
    EXPECT_EQ(news.screen_before_run, tools::SCREEN_KEEP);
    // The quotes go, the leading space inside them stays.
    EXPECT_EQ(news.tail, " NEWS.TXT");
    const auto& note = std::get<tools::WindowRecordSource>(source.records[2]);
    EXPECT_EQ(note.page, 2);
    EXPECT_EQ(note.skip_lines, 2);
    // The note line does not give skip_columns; 1 is its default.
    EXPECT_EQ(note.skip_columns, 1);
    EXPECT_EQ(note.rows, 3);
    EXPECT_EQ(note.columns, 30);
    EXPECT_EQ(note.attribute, 0x4E);
    EXPECT_EQ(note.row, 5);
    EXPECT_EQ(note.column, 10);

    std::string message;
    EXPECT_FALSE(tools::build_hypertext(SMALL_SOURCE, {}, &message).empty()) << message;
}

TEST(HypertextSource, ReportsTheFaultyLine) {
    struct Case {
        const char* source;
        const char* error;
    };
    // Limits in the messages depend on the button's position, with rows and columns counted from
    // 0: row 24 of 25 leaves a height of 1, column 70 of 80 leaves a width of 10. The source
    // without a page has no line to blame, so its message carries no number.
    const Case cases[] = {
        {"page a\nbutton 1 1 1 5 jump a\n",
         "line 2: unknown action 'jump' (goto, note, run or quit)"},
        {"page a\nbutton 1 1 1 5 goto b\n", "line 2: no page 'b'"},
        {"page a\nbutton 1 1 1 5 goto 2\n", "line 2: no page '2'"},
        {"page a\nbutton 24 0 2 5 quit\n", "line 2: height must be a number from 1 to 1, not '2'"},
        {"page a\nbutton 0 70 1 11 quit\n",
         "line 2: width must be a number from 1 to 10, not '11'"},
        {"|x\n", "line 1: page text before the first page"},
        {"page a\nfoo\n", "line 2: unknown directive 'foo'"},
        {"page a\nattributes body=1G\n", "line 2: attribute must be two hex digits, not '1G'"},
        {"page a\nscroll sideways\n",
         "line 2: scroll must be none, up, down or both, not 'sideways'"},
        {"program p TOOLONGNAME.EXE clear\npage a\n",
         "line 1: 'TOOLONGNAME.EXE' is not an 8.3 file name"},
        {"program p A.EXE clear \" open\npage a\n", "line 1: unclosed quote"},
        {"page a\nprogram p A.EXE clear\nbutton 1 1 1 5 note p\n",
         "line 3: record 'p' is not a note"},
        {"page a\npage a\n", "line 2: page label 'a' used twice"},
        {"page a\n|€\n", "line 2: page line has a character without a CP437 form at byte 1"},
        {"# nothing\n", "no page"},
    };
    for (const Case& c : cases) {
        tools::HypertextSource source;
        tools::SourceError error;
        EXPECT_FALSE(tools::parse_hypertext_source(c.source, source, error)) << c.source;
        EXPECT_EQ(error.text(), c.error) << c.source;
    }
}

TEST(HypertextSource, RefusesPagesThatDoNotFitTheScreen) {
    std::string too_wide = "page a\n|" + std::string(81, 'x') + "\n";
    // Only 75 characters, but 73 of them fill columns 0 to 72, the TAB moves on to column 80, and
    // the last x falls outside columns 0 to 79. Width is thus measured after TAB expansion.
    std::string tab_wide = "page a\n|" + std::string(73, 'x') + "\tx\n";  // TAB to column 80
    std::string too_long = "page a\n";
    for (int i = 0; i < 26; ++i)
        too_long += "|line\n";
    const std::pair<std::string, std::string> cases[] = {
        {too_wide, "line 2: page line longer than 80 columns"},
        {tab_wide, "line 2: page line longer than 80 columns"},
        {too_long, "line 27: page has more than 25 lines"},
    };
    for (const auto& [text, message] : cases) {
        tools::HypertextSource source;
        tools::SourceError error;
        EXPECT_FALSE(tools::parse_hypertext_source(text, source, error));
        EXPECT_EQ(error.text(), message);
    }
}

TEST(Mkhyper, BadSourceLineGivesOneLineAndFailure) {
    const std::string path = ::testing::TempDir() + "mkhyper_bad.hyp";
    std::FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs("page a\n|Titre\nbutton 3 3 1 10 goto nowhere\n", file);
    // Closing flushes the text to disk before the child process opens the file.
    std::fclose(file);

    // popen reads standard output only; 2>&1 brings error output into the same pipe.
    const std::string command = std::string(MKHYPER_PATH) + " " + path + " " +
                                ::testing::TempDir() + "mkhyper_bad.exe 2>&1";
    std::FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
        output += buffer;
    // pclose waits for the child and returns a wait status, not an exit code, hence the WIFEXITED
    // and WEXITSTATUS macros below.
    const int status = pclose(pipe);

    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 0);
    // Comparing the whole output also proves that nothing else was printed before or after the
    // message.
    EXPECT_EQ(output, "mkhyper: " + path + ":3: no page 'nowhere'\n");
}

}  // namespace
