// picstub and picstub-svga end to end: a picture file in a directory, the program run
// headless on each adapter, the graphics screen dumped as a PNG and sampled, a key, the text
// mode, the exit code; and the exits that leave the video mode as it was.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/picture/picture_fixture.h"
#include "tests/support/harness.h"
#include "tools/hypertext/hypertext_source.h"

namespace picture_test {
namespace {

using picture::StubBuild;

// Runs the two picture programs headless on picture files and checks what a user would see. The
// fixture writes the files once into a directory shared by the tests; run then sorts the options
// around the picture's name and hands a script of dumps and keys to the harness. Cases that show a
// picture are judged by the mode, the size and sampled pixels of a PNG, then by the mode left
// after the key. Refusals are judged by exit code, message and unchanged mode. The last test
// reaches the same program through a hypertext page.
constexpr uint32_t BLACK = 0x000000, WHITE = 0xFFFFFF;

// 1 bit, 720 x 348: white blocks in three corners.
IndexedImage one_bit() {
    IndexedImage image = tools::blank_image(720, 348);
    fill(image, 8, 4, 16, 8, 1);
    // Ends at pixel 639,199, the last one of a 640 x 200 CGA screen, so a shot there shows whether
    // the corner is reached.
    fill(image, 600, 190, 40, 10, 1);
    // Ends at pixel 719,347, the last one of a Hercules screen. On a screen 640 wide this block
    // falls outside.
    fill(image, 690, 330, 30, 18, 1);
    return image;
}

// 4 bits, 640 x 480: four bands of colour, black below line 400.
IndexedImage four_bits() {
    IndexedImage image = tools::blank_image(640, 480);
    image.palette[1] = {0xFF, 0x00, 0x80};
    // The three components sit exactly on the EGA level thresholds, so they come out as levels 1,
    // 2 and 3: 55h, AAh and FFh.
    image.palette[2] = {0x34, 0x78, 0xBC};
    image.palette[9] = {0x00, 0xFF, 0x00};
    image.palette[15] = {0xFC, 0xFC, 0xFC};
    fill(image, 0, 0, 160, 400, 1);
    fill(image, 160, 0, 160, 400, 2);
    fill(image, 320, 0, 160, 400, 9);
    fill(image, 480, 0, 160, 400, 15);
    return image;
}

// 8 bits, 320 x 200 or 640 x 480: a background, a red band at lines 100-109, a green column
// at 300-309.
IndexedImage eight_bits(int width, int height) {
    IndexedImage image = tools::blank_image(width, height, 7);
    image.palette[7] = {0x80, 0x40, 0xC0};
    image.palette[1] = {0xFC, 0x80, 0x04};
    image.palette[2] = {0x00, 0xFF, 0x00};
    fill(image, 0, 100, width, 10, 1);
    // Filled after the band, so green wins where the two cross: pixel 305,102 is green, not
    // orange.
    fill(image, 300, 0, 10, height, 2);
    return image;
}

struct Point {
    int x, y;
    uint32_t rgb;
};

// One run that shows a picture: what to start, what must be on the screen while it waits, and the
// mode it leaves.
struct ShowCase {
    const char* program;
    std::vector<std::string> options;  // machine options, then the program's tail words
    std::string picture;               // the fixture's name
    std::string mode;                  // the dump's mode= field while the picture shows
    int width, height;
    std::vector<Point> points;
    std::string end_mode;  // after the key
};

// Names end in _E or _L for the build whose format the file has; a test must pair _E with picstub
// and _L with picstub-svga. The 640 x 480 picture at 8 bits exists for the later build alone.
void write_fixtures(const std::filesystem::path& dir) {
    const struct {
        const char* name;
        IndexedImage image;
        StubBuild build;
        int bits;
    } fixtures[] = {
        {"ONE_E.EXE", one_bit(), StubBuild::Earlier, 1},
        {"ONE_L.EXE", one_bit(), StubBuild::Later, 1},
        {"FOUR_E.EXE", four_bits(), StubBuild::Earlier, 4},
        {"FOUR_L.EXE", four_bits(), StubBuild::Later, 4},
        {"EIGHT_E.EXE", eight_bits(320, 200), StubBuild::Earlier, 8},
        {"EIGHT_L.EXE", eight_bits(320, 200), StubBuild::Later, 8},
        {"BIG_L.EXE", eight_bits(640, 480), StubBuild::Later, 8},
    };
    for (const auto& f : fixtures) {
        const auto bytes = tools::write_picture_file(tools::make_picture(f.image, f.build, f.bits));
        // The stream is a temporary, so the file is flushed and closed at the end of the
        // statement, before a program opens it. Binary mode keeps the bytes from being translated
        // on hosts that would do so.
        std::ofstream(dir / f.name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
}

// The directory is made once for the suite. Tests add files to it (shot.png, COURS.EXE) and rely
// on the fixtures staying there, so none may delete or rewrite them.
class PictureDisplay : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        dir_ = new std::filesystem::path(test_support::make_temp_dir("pictures"));
        write_fixtures(*dir_);
    }
    static void TearDownTestSuite() {
        // The files go first, because remove_all still needs the path that the next line deletes.
        std::filesystem::remove_all(*dir_);
        delete dir_;
    }
    static std::filesystem::path* dir_;

    test_support::RunResult run(const char* program, std::vector<std::string> options,
                                const std::string& picture, const std::string& script) {
        // The tail words stand after the file: split the options at the first "/" or "?".
        std::vector<std::string> args, tail;
        // Each word is sorted by its own first character, and the order within each group is kept.
        // {"--svga=ati", "/ati"} with BIG_L.EXE becomes --svga=ati BIG_L.EXE /ati.
        for (const std::string& o : options)
            (o[0] == '/' || o[0] == '?' ? tail : args).push_back(o);
        args.push_back(picture);
        args.insert(args.end(), tail.begin(), tail.end());
        return test_support::run_headless(program, args, script, *dir_);
    }
};
std::filesystem::path* PictureDisplay::dir_ = nullptr;

// Makes a failed colour check readable: 00FF00h prints as "00FF00", not as 65280. Eight bytes hold
// the six digits of a 24-bit colour and the terminating zero.
std::string hex(uint32_t v) {
    char s[8];
    std::snprintf(s, sizeof s, "%06X", v);
    return s;
}

TEST_F(PictureDisplay, EachAdapterAndDepthShowsThePictureThenReturnsToText) {
    // DAC colours lose two bits and are widened again by repeating the top bits. 80h becomes 20h,
    // then 80h | 2 = 82h; 78h becomes 1Eh, then 79h. The EGA names hold the same palette entries
    // cut to four levels, where 80h becomes AAh.
    const uint32_t DAC_RED = 0xFF0082, DAC_BLUE = 0x3479BE, EGA_RED = 0xFF00AA, EGA_BLUE = 0x55AAFF,
                   GREEN = 0x00FF00, PURPLE = 0x8241C3, ORANGE = 0xFF8204;
    // The earlier build shows EGA levels even on a VGA, whereas the later build loads the DAC;
    // that is why the two lists differ in red and blue and agree elsewhere.
    const std::vector<Point> vga_earlier = {{10, 10, EGA_RED},
                                            {200, 10, EGA_BLUE},
                                            {400, 399, GREEN},
                                            {639, 0, WHITE},
                                            {5, 479, BLACK}};
    const std::vector<Point> vga_later = {{10, 10, DAC_RED},
                                          {200, 10, DAC_BLUE},
                                          {400, 399, GREEN},
                                          {639, 0, WHITE},
                                          {5, 479, BLACK}};
    // The screen's last line is 349, still inside the bands, so the 480-line picture is cut off
    // and not scaled.
    const std::vector<Point> ega = {{10, 349, EGA_RED}, {200, 0, EGA_BLUE}, {639, 349, WHITE}};
    // Serves the 320 x 200 pictures and also the 640 x 480 one, whose top left corner shows the
    // same band and column.
    const std::vector<Point> mode_13 = {
        {0, 0, PURPLE}, {10, 105, ORANGE}, {305, 50, GREEN}, {319, 199, PURPLE}};
    // Line 102 lies across two banks: x 256 on in bank 1.
    const std::vector<Point> banked = {{0, 0, PURPLE},     {100, 102, ORANGE}, {305, 102, GREEN},
                                       {500, 102, ORANGE}, {305, 307, GREEN},  {639, 479, PURPLE}};
    const std::vector<Point> one_bit_cga = {{10, 5, WHITE}, {0, 0, BLACK}, {639, 199, WHITE}};
    // The block at 600,190 ends at x 639, so x 650 must be black on the wider screen.
    const std::vector<Point> one_bit_herc = {{10, 5, WHITE}, {700, 347, WHITE}, {650, 195, BLACK}};
    const std::vector<Point> one_bit_vga = {{10, 5, WHITE}, {30, 5, BLACK}, {639, 199, WHITE}};
    // A chipset switch does not force a banked mode: /PAR with a 4-bit picture still gives mode
    // 12h. Without a switch the big 8-bit picture falls back to 13h. On Hercules the BIOS mode
    // reads 07h during graphics as well as after. /DIS leaves mode 13h on the screen at exit.
    const ShowCase cases[] = {
        {"picstub", {}, "EIGHT_E.EXE", "13", 320, 200, mode_13, "03"},
        {"picstub-svga", {}, "EIGHT_L.EXE", "13", 320, 200, mode_13, "03"},
        {"picstub-svga", {}, "BIG_L.EXE", "13", 320, 200, mode_13, "03"},
        {"picstub", {}, "FOUR_E.EXE", "12", 640, 480, vga_earlier, "03"},
        {"picstub-svga", {}, "FOUR_L.EXE", "12", 640, 480, vga_later, "03"},
        {"picstub-svga", {"/PAR"}, "FOUR_L.EXE", "12", 640, 480, vga_later, "03"},
        {"picstub", {"--adapter=ega"}, "FOUR_E.EXE", "10", 640, 350, ega, "03"},
        {"picstub-svga", {"--adapter=ega"}, "FOUR_L.EXE", "10", 640, 350, ega, "03"},
        {"picstub", {}, "ONE_E.EXE", "12", 640, 480, one_bit_vga, "03"},
        {"picstub", {"--adapter=cga"}, "ONE_E.EXE", "06", 640, 200, one_bit_cga, "03"},
        {"picstub", {"--adapter=hercules"}, "ONE_E.EXE", "07", 720, 348, one_bit_herc, "07"},
        {"picstub-svga", {"--adapter=hercules"}, "ONE_L.EXE", "07", 720, 348, one_bit_herc, "07"},
        {"picstub-svga", {"--svga=paradise", "/PAR"}, "BIG_L.EXE", "5F", 640, 480, banked, "03"},
        {"picstub-svga", {"--svga=ati", "/ati"}, "BIG_L.EXE", "62", 640, 480, banked, "03"},
        {"picstub-svga", {"--svga=trident", "/TRI"}, "BIG_L.EXE", "5D", 640, 480, banked, "03"},
        {"picstub-svga", {"--svga=tseng", "/TNG"}, "BIG_L.EXE", "2E", 640, 480, banked, "03"},
        // Detection would find no adapter here; the switch skips it.
        {"picstub-svga", {"--start-mode=07", "/VGA"}, "EIGHT_L.EXE", "13", 320, 200, mode_13, "03"},
        {"picstub-svga", {"/DIS"}, "EIGHT_L.EXE", "13", 320, 200, mode_13, "13"},
    };
    for (const ShowCase& c : cases) {
        const std::string what = std::string(c.program) + " " + c.picture + " " +
                                 (c.options.empty() ? "" : c.options[0]);
        const auto png = *dir_ / "shot.png";
        // The first dump and the PNG are taken while the picture waits for a key; Enter then ends
        // the program, and the closing dump shows the mode it left.
        const auto r = run(c.program, c.options, c.picture,
                           "dump\ndump-png " + png.string() + "\nkey Enter\n");
        ASSERT_EQ(r.exit_status, 0) << what << "\n" << r.errors;
        // ASSERT, because the checks that follow index into the dumps and would read past the end.
        ASSERT_GE(r.dumps.size(), 2u) << what;
        EXPECT_EQ(r.dumps[0].field("mode"), c.mode) << what;
        EXPECT_EQ(r.dumps[0].field("graphics"),
                  std::to_string(c.width) + "x" + std::to_string(c.height))
            << what;
        Png shot;
        ASSERT_TRUE(read_png(png.string(), &shot)) << what;
        // The size must hold before any pixel is sampled, since the points lie right up to the
        // edges.
        ASSERT_EQ(shot.width, c.width) << what;
        ASSERT_EQ(shot.height, c.height) << what;
        for (const Point& p : c.points)
            EXPECT_EQ(hex(shot.at(p.x, p.y)), hex(p.rgb)) << what << " at " << p.x << "," << p.y;
        EXPECT_EQ(r.last().field("mode"), c.end_mode) << what;
        EXPECT_EQ(r.end_line, "--- end: exit 0") << what;
    }
}

// One run that ends without a picture: exit code 1 for no adapter, 2 for an adapter that cannot
// show the depth, and 0 for /VER, which just prints its text.
struct RefusalCase {
    const char* program;
    std::vector<std::string> options;
    std::string picture;
    int exit_code;
    std::string mode;                // unchanged
    std::vector<std::string> lines;  // the screen's first rows
};

TEST_F(PictureDisplay, NoAdapterAndAnUnsuitableOneEndWithTheirMessageAndTheModeUnchanged) {
    const std::vector<std::string> usage_head = {
        "No graphics card available",
        "       Command line display overrides:", "       /CGA - CGA card"};
    // The wording differs by build: the later one ends "Inappropriate video card." with a full
    // stop and follows the missing-card message with the list of switches. An empty string demands
    // a blank row after the message.
    const RefusalCase cases[] = {
        {"picstub", {"--adapter=mda"}, "ONE_E.EXE", 1, "07", {"No graphics card available", ""}},
        {"picstub-svga", {"--start-mode=07"}, "EIGHT_L.EXE", 1, "07", usage_head},
        {"picstub", {"--adapter=ega"}, "EIGHT_E.EXE", 2, "03", {"Inappropriate video card", ""}},
        {"picstub-svga", {"--adapter=ega"}, "EIGHT_L.EXE", 2, "03", {"Inappropriate video card."}},
        {"picstub", {"--adapter=cga"}, "FOUR_E.EXE", 2, "03", {"Inappropriate video card"}},
        {"picstub-svga", {"/HER"}, "EIGHT_L.EXE", 2, "03", {"Inappropriate video card."}},
        {"picstub-svga",
         {"/VER"},
         "EIGHT_L.EXE",
         0,
         "03",
         {"This is a self executing picture created by Chromatelinkery from Tarvenholt",
          "Inc., 2210 Meridian Avenue, Suite 4, Eau Claire, WI 54701. The version",
          "number of the software in this picture is 1.2."}},
    };
    for (const RefusalCase& c : cases) {
        const std::string what = std::string(c.program) + " " + c.picture;
        const auto r = run(c.program, c.options, c.picture, "");
        EXPECT_EQ(r.exit_status, c.exit_code) << what;
        // The script is empty, so the one dump is that of the end of the run. A second would mean
        // that the program stopped on a graphics screen.
        ASSERT_EQ(r.dumps.size(), 1u) << what << ": no graphics screen, no wait";
        EXPECT_EQ(r.last().field("mode"), c.mode) << what;
        for (size_t row = 0; row < c.lines.size(); ++row) {
            std::string text = r.last().row_text(static_cast<int>(row));
            // Cuts the padding. On a blank row find_last_not_of gives npos, and npos + 1 wraps to
            // 0, so the whole row is erased and equals "".
            text.erase(text.find_last_not_of(' ') + 1);
            EXPECT_EQ(text, c.lines[row]) << what << " row " << row;
        }
    }
}

// A machine without an adapter: no ROM and no memory at B000h nor at B800h. The earlier build
// finds no card; the later one takes a Hercules card at once, which cannot show 8 bits and
// shows a 1-bit picture on nothing. The messages come as the teleprinter's lines and on
// standard error.
TEST_F(PictureDisplay, WithoutAnAdapterEachBuildTakesItsBranch) {
    struct NoneCase {
        const char* program;
        std::vector<std::string> options;
        std::string picture;
        std::string script;
        int exit_code;
        std::vector<std::string> lines;  // the teleprinter's first lines in the last dump
    };
    // The runs that show a picture need a key to end, hence their script. The /CGA and /VGA
    // switches make the program go ahead although no such card is present.
    const NoneCase cases[] = {
        {"picstub", {}, "ONE_E.EXE", "", 1, {"No graphics card available", ""}},
        {"picstub", {}, "EIGHT_E.EXE", "", 1, {"No graphics card available", ""}},
        {"picstub-svga", {}, "EIGHT_L.EXE", "", 2, {"Inappropriate video card.", ""}},
        {"picstub-svga", {}, "ONE_L.EXE", "dump\nkey Space\n", 0, {""}},
        {"picstub-svga", {"/CGA"}, "ONE_L.EXE", "dump\nkey Space\n", 0, {""}},
        {"picstub-svga", {"/VGA"}, "EIGHT_L.EXE", "dump\nkey Space\n", 0, {""}},
    };
    for (const NoneCase& c : cases) {
        // Names the case in every failure below, including those whose own message says just the
        // row.
        SCOPED_TRACE(std::string(c.program) + " " + c.picture);
        std::vector<std::string> options = c.options;
        options.insert(options.begin(), "--adapter=none");
        const auto r = run(c.program, options, c.picture, c.script);
        EXPECT_EQ(r.exit_status, c.exit_code) << r.output << r.errors;
        EXPECT_EQ(r.end_line, "--- end: exit " + std::to_string(c.exit_code));
        ASSERT_FALSE(r.dumps.empty()) << r.output;
        // Checked for each dump, so a display must not appear even while the picture is supposedly
        // showing.
        for (const auto& d : r.dumps)
            ASSERT_TRUE(d.no_display()) << d.header;
        for (size_t row = 0; row < c.lines.size(); ++row) {
            std::string text = r.last().row_text(static_cast<int>(row));
            text.erase(text.find_last_not_of(' ') + 1);
            EXPECT_EQ(text, c.lines[row]) << "row " << row;
        }
        if (c.exit_code != 0) {
            // Standard error carries the program's name and the first message line, such as
            // "picstub: No graphics card available".
            EXPECT_EQ(r.errors, std::string(c.program) + ": " + c.lines[0] + "\n");
        }
    }
}

// The way students meet a picture: a hypertext button starts it through DOS, and the page
// comes back after the key.
TEST_F(PictureDisplay, AHypertextButtonShowsThePictureAndGetsItsPageBack) {
    // The page names FOUR_L.EXE, which the suite has already written to the same directory. The
    // button runs it through the name photo.
    const auto course = tools::build_hypertext(R"(
program photo FOUR_L.EXE clear
page menu
button 2 2 1 20 run photo
|Atelier
|  Photo
)");
    ASSERT_FALSE(course.empty());
    std::ofstream(*dir_ / "COURS.EXE", std::ios::binary)
        .write(reinterpret_cast<const char*>(course.data()), std::streamsize(course.size()));
    // Enter presses the button, and the first dump catches the picture. The second Enter ends the
    // picture, the second dump catches the page, and q leaves the reader.
    const auto r = test_support::run_headless("hyperreader", {"COURS.EXE"},
                                              "key Enter\ndump\nkey Enter\ndump\nkey q\n", *dir_);
    EXPECT_EQ(r.exit_status, 0) << r.errors;
    ASSERT_GE(r.dumps.size(), 2u);
    EXPECT_EQ(r.dumps[0].field("mode"), "12");
    EXPECT_EQ(r.dumps[0].field("graphics"), "640x480");
    ASSERT_TRUE(r.dumps[1].is_text());
    EXPECT_EQ(r.dumps[1].field("mode"), "03");
    // Row 1, seven columns from column 0: the page's second line with its two leading spaces, so
    // the text is back in its place and not merely the mode.
    EXPECT_EQ(r.dumps[1].row_text(1, 0, 7), "  Photo");
}

}  // namespace
}  // namespace picture_test
