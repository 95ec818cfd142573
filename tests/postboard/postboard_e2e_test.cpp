// postboard driven headless: the dialogue in its frame, the NewsRecord appended to an existing
// news file with the start's date and time, and the ways a run leaves the file alone.
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "tests/support/harness.h"

namespace postboard_test {
namespace {

using test_support::RunResult;
using test_support::ScreenDump;

// Drives postboard through the headless harness and compares the dumped screens, the exit status
// and the bytes left in the news file. dialogue() turns the four answers into a key script, run()
// starts the program in a NewsDirectory with a fixed clock, and record() builds the bytes expected
// behind the old text. This clock and AT_9_05 must name the same minute, or the record comparisons
// fail. The full-disk tests also use old_news(), which puts the start of the record a chosen
// number of bytes before the limit.
constexpr char CLOCK_9_05[] = "--clock=2024-06-05T09:05:00";
// 25 bytes in the DOS code page, where \x82 is é. old_news() starts from this text, so its length
// is the smallest start that function can take.
const std::string EXISTING = "Nouveaut\x82s de l'atelier\r\n";

// A directory for one run, removed afterwards.
struct NewsDirectory {
    NewsDirectory() : path(test_support::make_temp_dir("postboard")) {}
    // Takes over a directory that already exists, and the destructor empties it just the same. The
    // struct is handed on by reference, since a copy would remove the same directory when it goes.
    explicit NewsDirectory(std::filesystem::path on) : path(std::move(on)) {}
    ~NewsDirectory() {
        // The error_code overload keeps remove_all from throwing out of a destructor. It also lets
        // the removal fail quietly when the path is a mount point still in use.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(path / name, std::ios::binary) << bytes;
    }
    std::string read(const std::string& name) const { return test_support::read_file(path / name); }
    std::filesystem::path path;
};

std::string typed(const std::string& text) {
    // An empty text becomes a bare Enter, so a script can answer a prompt with nothing.
    return (text.empty() ? "" : "type " + text + "\n") + "key Enter\n";
}

// Name, class, comment and the confirmation answer.
std::string dialogue(const std::string& name, const std::string& class_name,
                     const std::string& comment, const std::string& answer) {
    return typed(name) + typed(class_name) + typed(comment) + typed(answer);
}

RunResult run(const NewsDirectory& dir, const std::string& script,
              std::vector<std::string> arguments = {"NEWS.TXT"},
              const test_support::HostLimits& limits = {}) {
    // The clock goes in front of the caller's arguments, so a test that needs another time has to
    // call run_headless itself, as DateAndTimeOfTheStart does.
    arguments.insert(arguments.begin(), CLOCK_9_05);
    return test_support::run_headless("postboard", arguments, script, dir.path, limits);
}

std::string record(const std::string& date_time, const std::string& name,
                   const std::string& class_name, const std::string& comment) {
    // The leading blank and line end close a last line that the old file left open, so the date
    // starts on a line of its own. The three labels are padded to 16 characters each.
    return " \r\n" + date_time + "\r\nNOM           : " + name +
           "\r\nCLASSE        : " + class_name + "\r\nCOMMENTAIRES  : " + comment + "\r\n";
}

const std::string AT_9_05 = "Le  5/ 6/2024 \x85  9: 5";

// A wrong attribute ends this helper through ASSERT_EQ, which avoids up to 2000 failures for one
// bad screen. The calling test still goes on.
void expect_blank_white_on_black(const ScreenDump& d) {
    EXPECT_EQ(d.field("cursor"), "0,0");
    for (int row = 0; row < 25; ++row) {
        EXPECT_EQ(d.row_text(row), std::string(80, ' '));
        for (int column = 0; column < 80; ++column)
            ASSERT_EQ(d.attr_at(row, column), 0x0F);
    }
}

TEST(PostboardDialogue, FrameAndPromptsThenTheRecordIsAppended) {
    NewsDirectory dir;
    dir.write("NEWS.TXT", EXISTING);
    // Two dumps are asked for, before the first key and before the answer, and the harness adds
    // one at the end of the run, hence three. The script is UTF-8, while the file must hold è as
    // the single DOS byte \x8A.
    const RunResult r = run(dir, "dump\n" + typed("Dupont Marie") + typed("1re STI") +
                                     typed("Très clair, merci") + "dump\n" + typed("O"));
    ASSERT_EQ(r.dumps.size(), 3u) << r.output << r.errors;
    const ScreenDump& first = r.dumps[0];
    EXPECT_EQ(first.row_text(3, 28, 26), "Mise à jour des nouveautés");
    EXPECT_EQ(first.attr_at(3, 28), 0x4F);
    EXPECT_EQ(first.attr_at(3, 20), 0x4F);
    EXPECT_EQ(first.attr_at(1, 6), 0x27);  // green, the text colour found at start
    EXPECT_EQ(first.attr_at(0, 0), 0x07);
    EXPECT_EQ(first.row_text(8, 12, 12), "Votre nom : ");
    EXPECT_EQ(first.field("cursor"), "8,24");

    const ScreenDump& d = r.dumps[1];
    EXPECT_EQ(d.row_text(8, 12, 24), "Votre nom : Dupont Marie");
    EXPECT_EQ(d.row_text(10, 12, 22), "Votre classe : 1re STI");
    EXPECT_EQ(d.row_text(12, 12, 37), "Votre commentaire : Très clair, merci");
    EXPECT_EQ(d.attr_at(12, 40), 0x1E);  // answers stay on blue
    // The 59 characters fill columns 10 to 68, so the cursor waits on column 69. Counts given to
    // row_text are screen cells, not UTF-8 bytes.
    EXPECT_EQ(d.row_text(19, 10, 59),
              "Etes-vous d'accord pour enregistrer ce commentaire ? (O/N) ");
    for (int column = 10; column < 69; ++column)
        ASSERT_EQ(d.attr_at(19, column), 0x6E);
    EXPECT_EQ(d.attr_at(19, 9), 0x1E);
    EXPECT_EQ(d.field("cursor"), "19,69");  // window column 62

    EXPECT_EQ(r.exit_status, 0);
    expect_blank_white_on_black(r.last());
    EXPECT_EQ(dir.read("NEWS.TXT"),
              EXISTING + record(AT_9_05, "Dupont Marie", "1re STI", "Tr\x8As clair, merci"));
}

// Blanks fill day, month, hour and minute to two characters; two digits fill them alone.
TEST(PostboardRecord, DateAndTimeOfTheStart) {
    // The 59 seconds of the first case must not round the minute up: 09:05:59 is still written as
    // 9: 5.
    const struct {
        const char* clock;
        const char* line;
    } cases[] = {
        {"--clock=2024-06-05T09:05:59", "Le  5/ 6/2024 \x85  9: 5"},
        {"--clock=2023-12-25T14:37:00", "Le 25/12/2023 \x85 14:37"},
        {"--clock=2030-01-31T00:00:00", "Le 31/ 1/2030 \x85  0: 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clock);
        NewsDirectory dir;
        dir.write("NEWS.TXT", "");
        const RunResult r = test_support::run_headless("postboard", {c.clock, "NEWS.TXT"},
                                                       dialogue("A", "B", "C", "o"), dir.path);
        EXPECT_EQ(r.exit_status, 0) << r.output << r.errors;
        EXPECT_EQ(dir.read("NEWS.TXT"), record(c.line, "A", "B", "C"));
        EXPECT_EQ(std::string(c.line).size(), 21u);
    }
}

TEST(PostboardRecord, EmptyTextsGiveAnEightyByteRecord) {
    NewsDirectory dir;
    dir.write("NEWS.TXT", "");
    const RunResult r = run(dir, dialogue("", "", "", "Oui"));
    EXPECT_EQ(r.exit_status, 0) << r.output << r.errors;
    EXPECT_EQ(dir.read("NEWS.TXT"), record(AT_9_05, "", "", ""));
    // 3 bytes for the blank line, 21 for the date, three times 18 for a line end with its label,
    // and 2 for the last line end: 3 + 21 + 54 + 2 = 80.
    EXPECT_EQ(dir.read("NEWS.TXT").size(), 80u);
}

TEST(PostboardRecord, OnlyAnswersBeginningWithOLeaveARecord) {
    // Only the first character counts: a blank before the o is not skipped, and the digit 0 is not
    // the letter O. Refusing is a normal end, with exit status 0 and a cleared screen.
    for (const char* answer : {"N", "n", " o", "", "x", "0", "non"}) {
        SCOPED_TRACE(answer);
        NewsDirectory dir;
        dir.write("NEWS.TXT", EXISTING);
        const RunResult r = run(dir, dialogue("Nom", "Classe", "Texte", answer));
        EXPECT_EQ(r.exit_status, 0) << r.output << r.errors;
        EXPECT_EQ(r.end_line, "--- end: exit 0");
        expect_blank_white_on_black(r.last());
        EXPECT_EQ(dir.read("NEWS.TXT"), EXISTING);
    }
}

TEST(PostboardRecord, ALineTakesAtMost126Characters) {
    NewsDirectory dir;
    dir.write("NEWS.TXT", "");
    // The Z marks character 126, the last one kept. The five letters of \"refus\" are dropped, yet
    // the Enter behind them still ends the line.
    const std::string long_comment = std::string(125, 'c') + "Z";
    const RunResult r = run(dir, dialogue("N", "C", long_comment + "refus", "o"));
    EXPECT_EQ(r.exit_status, 0) << r.output << r.errors;
    EXPECT_EQ(dir.read("NEWS.TXT"), record(AT_9_05, "N", "C", long_comment));
}

// The file name: the first word of the command tail, "NEWS.txt" without one; DOS finds a file
// in any case of its name.
TEST(PostboardFile, NameFromTheCommandLine) {
    // An empty list and a tail of blanks both lead to the default name. AUTRE.TXT exists in each
    // case and must stay empty, which shows that a second word is not taken as a file.
    const struct {
        std::vector<std::string> arguments;
        const char* file_on_disk;
    } cases[] = {
        {{}, "NEWS.TXT"},           {{}, "news.txt"},
        {{"   "}, "NEWS.TXT"},      {{"NEWS.TXT", "AUTRE.TXT"}, "NEWS.TXT"},
        {{"avis.txt"}, "AVIS.TXT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file_on_disk);
        NewsDirectory dir;
        dir.write(c.file_on_disk, "");
        dir.write("AUTRE.TXT", "");
        const RunResult r = run(dir, dialogue("N", "C", "T", "o"), c.arguments);
        EXPECT_EQ(r.exit_status, 0) << r.output << r.errors;
        EXPECT_EQ(dir.read(c.file_on_disk), record(AT_9_05, "N", "C", "T"));
        EXPECT_EQ(dir.read("AUTRE.TXT"), "");
    }
}

TEST(PostboardFile, CtrlZAmongTheLastBytesIsCutAway) {
    NewsDirectory dir;
    // Ctrl-Z marks the end of a DOS text, so a record written behind it would be lost to programs
    // that stop reading there. The cut is made at the first of the two.
    dir.write("NEWS.TXT", EXISTING + "\x1A\x1A");
    const RunResult r = run(dir, dialogue("N", "C", "T", "o"));
    EXPECT_EQ(r.exit_status, 0) << r.output << r.errors;
    EXPECT_EQ(dir.read("NEWS.TXT"), EXISTING + record(AT_9_05, "N", "C", "T"));
}

TEST(PostboardFile, AMissingFileStopsWithError2AndIsNotCreated) {
    NewsDirectory dir;
    const RunResult r = run(dir, dialogue("N", "C", "T", "o"));
    EXPECT_EQ(r.exit_status, 2) << r.output << r.errors;
    EXPECT_EQ(r.end_line, "--- end: exit 2");
    EXPECT_FALSE(std::filesystem::exists(dir.path / "NEWS.TXT"));
    // Unlike a normal end, a runtime error leaves the screen as it was and writes its message at
    // the window's first column. The exit status is the error number.
    const ScreenDump& d = r.last();
    EXPECT_EQ(d.row_text(3, 28, 26), "Mise à jour des nouveautés");  // the frame stays
    EXPECT_EQ(d.row_text(20, 8, 31), "Runtime error 002 at 0000:0C1E.");
    EXPECT_EQ(d.attr_at(20, 8), 0x1E);
    EXPECT_NE(r.errors.find("Runtime error 002"), std::string::npos);
}

TEST(PostboardFile, AReadOnlyFileStopsWithError5AndStaysAsItWas) {
    NewsDirectory dir;
    dir.write("NEWS.TXT", EXISTING);
    // Mode 0444 still lets the test read the file back, and the directory stays writable, so the
    // cleanup can delete it.
    std::filesystem::permissions(dir.path / "NEWS.TXT", std::filesystem::perms::owner_read |
                                                            std::filesystem::perms::group_read |
                                                            std::filesystem::perms::others_read);
    const RunResult r = run(dir, dialogue("N", "C", "T", "o"));
    EXPECT_EQ(r.exit_status, 5) << r.output << r.errors;
    EXPECT_EQ(r.last().row_text(20, 8, 31), "Runtime error 005 at 0000:0C1E.");
    EXPECT_EQ(dir.read("NEWS.TXT"), EXISTING);
}

// A disk that takes nothing more: DOS writes fewer bytes than asked, the library stops with 101.
TEST(PostboardFile, AFullDiskStopsWithError101) {
    NewsDirectory dir;
    // Each write to /dev/full fails with ENOSPC. The cleanup removes the link itself and does not
    // follow it to the device.
    std::filesystem::create_symlink("/dev/full", dir.path / "NEWS.TXT");
    const RunResult r = run(dir, dialogue("N", "C", "T", "o"));
    EXPECT_EQ(r.exit_status, 101) << r.output << r.errors;
    EXPECT_EQ(r.last().row_text(20, 8, 31), "Runtime error 101 at 0000:0C1E.");
}

// A record that does not fit: where the disk ends, behind the place where the record begins
// (the old file's end, or its Ctrl-Z), and how long the typed texts are.
struct NoRoomCase {
    const char* what;
    size_t room;       // bytes that fit behind the record's start
    std::string tail;  // the old file's bytes from its Ctrl-Z on, cut away by the append
    size_t text_length;
};

// A record takes 80 bytes plus its three texts: 89 for texts of 3, 458 for texts of 126. With room
// for 50, the cut falls behind the \"CLA\" of the CLASSE line, since the name ends at byte 45 and
// its line end at 47. In the last case the append first cuts 15 old bytes away, so undoing it
// means putting those back as well as removing the new ones.
const NoRoomCase NO_ROOM_CASES[] = {
    {"the only write, at the close, is cut in a line", 50, "", 3},
    {"two buffers written, the third one cut", 300, "", 126},
    {"the Ctrl-Z cut is given back", 51, "\x1A\x1A\r\nvieille fin", 3},
};

// The old file: lines of text up to `start`, then the case's tail.
std::string old_news(size_t start, const std::string& tail) {
    std::string bytes = EXISTING;
    // Whole lines of 48 bytes are added while at least 50 bytes are left, then dashes fill up to
    // `start` exactly. For start 4046, 83 lines bring the 25 bytes to 4009 and 37 dashes follow.
    // `start` must not be below the length of EXISTING, or the unsigned subtraction wraps.
    while (bytes.size() + 50 <= start)
        bytes += std::string(46, '=') + "\r\n";
    bytes += std::string(start - bytes.size(), '-');
    return bytes + tail;
}

std::string long_dialogue(size_t length, const std::string& answer) {
    return dialogue(std::string(length, 'n'), std::string(length, 'c'), std::string(length, 't'),
                    answer);
}

std::string record_of(size_t length) {
    return record(AT_9_05, std::string(length, 'n'), std::string(length, 'c'),
                  std::string(length, 't'));
}

// Large files compared without printing them.
void expect_same_bytes(const std::string& actual, const std::string& expected) {
    // The four-iterator form stops at the end of the shorter text, so when one is a prefix of the
    // other the reported offset is the shorter length.
    const auto differ =
        std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
    EXPECT_TRUE(actual == expected) << actual.size() << " bytes, expected " << expected.size()
                                    << ", first difference at " << (differ.first - actual.begin());
}

void expect_stopped_with_101(const RunResult& r) {
    EXPECT_EQ(r.exit_status, 101) << r.output << r.errors;
    // last() needs at least one dump, so an empty list has to end the helper here.
    ASSERT_FALSE(r.dumps.empty());
    EXPECT_EQ(r.last().row_text(20, 8, 31), "Runtime error 101 at 0000:0C1E.");
}

// A tmpfs of a few pages, in a mount namespace of this test's process so that nothing of it
// outlives the test.
class SmallDisk {
  public:
    explicit SmallDisk(size_t pages) : path(test_support::make_temp_dir("small-disk")) {
        // Needs the right to create namespaces. Without it the reason is kept in why_not and the
        // test skips. Programs started later by this process inherit the namespace and so see the
        // small disk.
        if (unshare(CLONE_NEWNS) != 0) {
            why_not = std::string("unshare(CLONE_NEWNS): ") + std::strerror(errno);
            return;
        }
        // A new namespace can still share mount events with the old one. This must come before the
        // tmpfs is mounted, or that mount could show up outside the test.
        if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            why_not = std::string("making / private: ") + std::strerror(errno);
            return;
        }
        const std::string size = "size=" + std::to_string(pages * page_bytes());
        if (mount("tmpfs", path.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, size.c_str()) != 0) {
            why_not = std::string("mounting a tmpfs: ") + std::strerror(errno);
            return;
        }
        mounted = true;
    }
    ~SmallDisk() {
        // Unmounting comes first, because the directory below cannot be removed while it is a
        // mount point.
        if (mounted) umount2(path.c_str(), MNT_DETACH);
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    static size_t page_bytes() { return static_cast<size_t>(sysconf(_SC_PAGESIZE)); }
    uint64_t free_bytes() const {
        struct statvfs st {};
        return statvfs(path.c_str(), &st) == 0 ? uint64_t{st.f_bavail} * st.f_frsize : 0;
    }

    std::filesystem::path path;
    bool mounted = false;
    std::string why_not;
};

// The disk fills while the record is written: the file keeps exactly its old bytes, and the
// next record, once there is room, follows them as if nothing had happened.
TEST(PostboardFullDisk, ARecordThatDoesNotFitIsTakenBackOut) {
    for (const NoRoomCase& c : NO_ROOM_CASES) {
        SCOPED_TRACE(c.what);
        SmallDisk disk(2);
        if (!disk.mounted) GTEST_SKIP() << "no tmpfs of our own here (" << disk.why_not << ")";
        // Declared after the disk, so it is destroyed first: the files go while the tmpfs is still
        // mounted, then SmallDisk unmounts it.
        NewsDirectory dir(disk.path);
        const size_t page = SmallDisk::page_bytes();
        // tmpfs hands out whole pages. The old file takes one of the two and FILLER the other, so
        // the record can use just the c.room bytes left in the first page, counted from where the
        // tail is cut.
        const std::string old = old_news(page - c.room, c.tail);
        dir.write("NEWS.TXT", old);
        dir.write("FILLER", std::string(page, 'f'));
        ASSERT_EQ(disk.free_bytes(), 0u);

        expect_stopped_with_101(run(dir, long_dialogue(c.text_length, "o")));
        expect_same_bytes(dir.read("NEWS.TXT"), old);

        // Frees the second page. The repeated run must then start its record where the tail began,
        // so the expected text drops the tail.
        std::filesystem::remove(dir.path / "FILLER");
        const RunResult again = run(dir, long_dialogue(c.text_length, "o"));
        EXPECT_EQ(again.exit_status, 0) << again.output << again.errors;
        expect_same_bytes(dir.read("NEWS.TXT"),
                          old.substr(0, page - c.room) + record_of(c.text_length));
    }
}

// The same with the file-size limit of the recorder's process (ulimit -f), well above the
// machine's own memory: a write past it stops the program as a full disk does.
TEST(PostboardFullDisk, ARecordPastTheFileSizeLimitIsTakenBackOut) {
    // 8 MiB. The limit is passed to the first run alone; the second uses the default limits and
    // has to succeed on the same file.
    constexpr size_t LIMIT_BYTES = 8 << 20;
    for (const NoRoomCase& c : NO_ROOM_CASES) {
        SCOPED_TRACE(c.what);
        NewsDirectory dir;
        const std::string old = old_news(LIMIT_BYTES - c.room, c.tail);
        dir.write("NEWS.TXT", old);
        expect_stopped_with_101(
            run(dir, long_dialogue(c.text_length, "o"), {"NEWS.TXT"}, {LIMIT_BYTES}));
        expect_same_bytes(dir.read("NEWS.TXT"), old);

        const RunResult again = run(dir, long_dialogue(c.text_length, "o"));
        EXPECT_EQ(again.exit_status, 0) << again.output << again.errors;
        expect_same_bytes(dir.read("NEWS.TXT"),
                          old.substr(0, LIMIT_BYTES - c.room) + record_of(c.text_length));
    }
}

TEST(PostboardStops, CtrlBreakWhileTypingLeavesTheFileAlone) {
    NewsDirectory dir;
    dir.write("NEWS.TXT", EXISTING);
    // No Enter follows \"Cla\", so the break arrives in the middle of an input line, and ^C is
    // echoed right behind the typed letters.
    const RunResult r = run(dir, typed("Nom") + "type Cla\nbreak\n");
    EXPECT_EQ(r.exit_status, 255) << r.output << r.errors;
    EXPECT_EQ(r.last().row_text(10, 12, 20), "Votre classe : Cla^C");
    EXPECT_EQ(dir.read("NEWS.TXT"), EXISTING);
}

}  // namespace
}  // namespace postboard_test
