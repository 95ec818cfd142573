// The headless harness's script: one command a line.
#include "platform/frontend/headless/script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

using Kind = ScriptCommand::Kind;

// Lines are counted from 1. The key code stays 0 for commands that carry no key.
struct Expected {
    Kind kind;
    uint16_t key_code = 0;
    int line = 0;
};

// Checks with EXPECT because gtest's ASSERT macros cannot be used in a function that returns a
// value.
std::vector<ScriptCommand> parse_ok(const std::string& text) {
    std::vector<ScriptCommand> commands;
    std::string error;
    EXPECT_TRUE(parse_script(text, &commands, &error)) << error;
    return commands;
}

// Compares kind, key code and line; mouse values and paths are left to the tests that need them.
// The size check must return before the loop, which indexes got by the length of want.
void expect_commands(const std::vector<ScriptCommand>& got, const std::vector<Expected>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].kind, want[i].kind) << "command " << i;
        EXPECT_EQ(got[i].key_code, want[i].key_code) << "command " << i;
        EXPECT_EQ(got[i].line, want[i].line) << "command " << i;
    }
}

TEST(Script, EveryCommand) {
    const std::vector<ScriptCommand> c = parse_ok(
        "# a comment, then a blank line\n"
        "\n"
        "ahead F1\n"
        "key Enter\n"
        "  key 0x3B00  \n"
        "key Ctrl+Right\n"
        "mouse 320 100 1\n"
        "break\n"
        "dump\n"
        "dump-png shots/page one.png\n"
        "key q\n"
        "   # an indented comment\n");
    expect_commands(c, {{Kind::Ahead, 0x3B00, 3},
                        {Kind::Key, 0x1C0D, 4},
                        {Kind::Key, 0x3B00, 5},
                        {Kind::Key, 0x7400, 6},
                        {Kind::Mouse, 0, 7},
                        {Kind::Break, 0, 8},
                        {Kind::Dump, 0, 9},
                        {Kind::DumpPng, 0, 10},
                        {Kind::Key, 0x1071, 11}});
    EXPECT_EQ(c[4].x, 320);
    EXPECT_EQ(c[4].y, 100);
    EXPECT_EQ(c[4].buttons, 1);
    // The path runs to the end of the line, so a blank inside it is kept.
    EXPECT_EQ(c[7].path, "shots/page one.png");

    // Covers both ends of a 640 by 200 range, all three button bits at once, and a hexadecimal
    // number: 0x10 is 16.
    const std::vector<ScriptCommand> mouse =
        parse_ok("mouse 0 0 0\nmouse 639 199 7\nmouse 0x10 8 2\n");
    ASSERT_EQ(mouse.size(), 3u);
    EXPECT_EQ(mouse[1].x, 639);
    EXPECT_EQ(mouse[1].buttons, 7);
    EXPECT_EQ(mouse[2].x, 16);
}

// A # standing where the key's name belongs is the hash key itself, 0x0423; a later one after a
// blank or a tab opens a comment. So "key # # the hash key" gives one key.
TEST(Script, ABlankAndAHashStartAComment) {
    expect_commands(
        parse_ok("key Enter # press it\ndump\t# look\nkey #\nkey # # the hash key\nbreak #\n"),
        {{Kind::Key, 0x1C0D, 1},
         {Kind::Dump, 0, 2},
         {Kind::Key, 0x0423, 3},
         {Kind::Key, 0x0423, 4},
         {Kind::Break, 0, 5}});
}

// All the keys from one type line carry that line's number. A character on the keyboard table has
// its scan code too, as l is 0x266C, while the accented ones have 0 in the high byte.
TEST(Script, TypeGivesOneKeyACharacterInCp437) {
    // É è à é are 90h 8Ah 85h 82h in CP437: keys without a scan code.
    expect_commands(parse_ok("type Élève à l'école\n"), {{Kind::Key, 0x0090, 1},
                                                         {Kind::Key, 0x266C, 1},
                                                         {Kind::Key, 0x008A, 1},
                                                         {Kind::Key, 0x2F76, 1},
                                                         {Kind::Key, 0x1265, 1},
                                                         {Kind::Key, 0x3920, 1},
                                                         {Kind::Key, 0x0085, 1},
                                                         {Kind::Key, 0x3920, 1},
                                                         {Kind::Key, 0x266C, 1},
                                                         {Kind::Key, 0x2827, 1},
                                                         {Kind::Key, 0x0082, 1},
                                                         {Kind::Key, 0x2E63, 1},
                                                         {Kind::Key, 0x186F, 1},
                                                         {Kind::Key, 0x266C, 1},
                                                         {Kind::Key, 0x1265, 1}});
    // The carriage return of a CR LF ending is not typed. One blank separates type from its text,
    // so the second blank in "type  a" is a key of its own, 0x3920.
    expect_commands(parse_ok("type ç\r\ntype  a\n"),
                    {{Kind::Key, 0x0087, 1}, {Kind::Key, 0x3920, 2}, {Kind::Key, 0x1E61, 2}});
    // In typed text a leading # is a character, not a comment.
    expect_commands(parse_ok("type #1\n"), {{Kind::Key, 0x0423, 1}, {Kind::Key, 0x0231, 1}});
}

// Covers unknown names, missing or surplus arguments, numbers that are malformed, negative or too
// large, and text that CP437 cannot hold.
TEST(Script, BadLinesAreReportedWithTheirLineNumber) {
    struct BadCase {
        std::string text;
        int line;
    };
    const BadCase cases[] = {
        {"key Enter\nkey Nope\n", 2},
        {"key\n", 1},
        {"ahead Ctrl+F13\n", 1},
        {"mouse 1 2\n", 1},
        {"mouse 1 2 3 4\n", 1},
        {"mouse x 2 3\n", 1},
        {"mouse 1 2 70000\n", 1},
        {"mouse -1 2 0\n", 1},
        {"dump\ndump now\n", 2},
        {"break 2\n", 1},
        {"dump-png\n", 1},
        {"# fine\n\nfrobnicate\n", 3},
        {"key Enter\r\nkey Nope\r\n", 2},
        {"\n\n# comment\ntype 漢字\n", 4},
    };
    for (const BadCase& c : cases) {
        std::vector<ScriptCommand> commands;
        std::string error;
        EXPECT_FALSE(parse_script(c.text, &commands, &error)) << c.text;
        const std::string prefix = "script line " + std::to_string(c.line) + ": ";
        // A search with rfind limited to position 0 finds the prefix only at the very start of the
        // message.
        EXPECT_EQ(error.rfind(prefix, 0), 0u) << c.text << " gave: " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace platform
