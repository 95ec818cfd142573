// Writes the seed corpus of every fuzz target: the demo course's hypertexts and pictures with
// walks of keys and clicks, the demo sources, scripts, terminal input and picture descriptions.
// make_seeds CORPUS_DIR DEMO_DIR DEMO_SOURCES_DIR
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/support/fuzz_input.h"
#include "platform/dos/exe_header.h"
#include "tools/hypertext/hypertext_source.h"
#include "tools/hypertext/hypertext_writer.h"
#include "tools/picture/picture_writer.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Set by main before the first seed, as write_seed puts each target's directory below it.
fs::path corpus;
// Errors are counted instead of ending the program, so one run reports them all; main turns any
// count but 0 into exit code 1.
int failures = 0;

Bytes read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that could not be opened is counted here and again as empty below. That does no harm,
    // as main only asks whether the count is 0.
    if (!in && !in.eof()) ++failures;
    if (bytes.empty()) {
        std::fprintf(stderr, "make_seeds: %s is missing or empty\n", path.c_str());
        ++failures;
    }
    return bytes;
}

// A seed with the same target and name replaces the earlier one, so names must differ within a
// target, also between the functions that write to it: reader_seeds and written_hypertext_seeds
// both fill "reader".
void write_seed(const std::string& target, const std::string& name, const Bytes& bytes) {
    const fs::path dir = corpus / target;
    fs::create_directories(dir);
    std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "make_seeds: cannot write %s\n", (dir / name).c_str());
        ++failures;
    }
}

Bytes text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

// Puts the choice byte in front that a target takes off its input first: the writer's options for
// hypertext_source, the places of the silences for input_decoder.
Bytes with_prefix(uint8_t first, const Bytes& rest) {
    Bytes out{first};
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

// Joins a program file and its control bytes into one input. An empty file or a control part over
// 255 bytes is reported and counted, yet the seed is still built, so the exit code is what tells
// that the corpus is not right.
Bytes framed(const Bytes& file, const Bytes& control) {
    if (file.empty()) {
        std::fputs("make_seeds: a seed's file could not be written\n", stderr);
        ++failures;
    }
    if (control.size() > 255) {
        std::fprintf(stderr, "make_seeds: a control part of %zu bytes\n", control.size());
        ++failures;
    }
    return fuzz::join_input(file, control);
}

// Lets a control part be written as named pieces and brace lists: the three settings and the 18
// bytes of walk below give 21 bytes.
Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The event bytes of fuzz/support/in_process.cpp: indices into its key table, and the forms
// for characters, clicks and dumps.
namespace key {
// These numbers are positions, so they must follow the order of the key table; a key moved there
// changes what every walk below does.
constexpr uint8_t ENTER = 0, ESC = 1, TAB = 2, UP = 3, DOWN = 4, LEFT = 5, RIGHT = 6, HOME = 7,
                  END = 8, PGUP = 9, PGDN = 10, F1 = 11, F2 = 12, F3 = 13, F4 = 14, F5 = 15,
                  F6 = 16, F7 = 17, F8 = 18, BACKSPACE = 19, SPACE = 20;
constexpr uint8_t QUIT = 0x70;  // 'q'
}  // namespace key
// CHARACTER is followed by the character, MOUSE carries the buttons in its low bits and is
// followed by column and row, and BREAK and DUMP stand alone.
constexpr uint8_t CHARACTER = 0x80, MOUSE = 0xC0, BREAK = 0xE8, DUMP = 0xF0;

// Two bytes for each character: "cone" becomes 80 63 80 6F 80 6E 80 65 in hex.
Bytes typed(const std::string& s) {
    Bytes out;
    for (char c : s) {
        out.push_back(CHARACTER);
        out.push_back(static_cast<uint8_t>(c));
    }
    return out;
}

// A press and then a release at the same place: click(1, 10, 6) gives C1 0A 06 C0 0A 06 in hex.
// The buttons must stay in the low bits, or the first byte would turn into another event, as 28h
// would make it BREAK.
Bytes click(uint8_t buttons, uint8_t column, uint8_t row) {
    return {static_cast<uint8_t>(MOUSE | buttons), column, row, MOUSE, column, row};
}

// What the host does with a started program (in_process.cpp's StartAnswer): not started, killed,
// the chain ended meanwhile, ran (mode byte, exit code), ran as a nested reader.
constexpr uint8_t START_NOT_STARTED = 0, START_KILLED = 1, START_RAN = 3, START_NESTED = 4;

// Hypertexts the demo does not show: the writer's other forms, many pages, notes at the
// screen's edges, a page that is not 25 lines.
void written_hypertext_seeds(const fs::path& sources) {
    const Bytes settings = {0x00, 0x00, 0x00};
    // A START_ byte is no key but the answer for the program that the ENTER before it starts. It
    // must stand right there, or the bytes after it are read as something else.
    const Bytes walk = {key::DOWN, key::ENTER, key::PGDN,  key::PGDN,    key::ENTER, key::ENTER,
                        key::ESC,  key::F3,    CHARACTER,  'e',          key::ENTER, key::F4,
                        key::F2,   key::END,   key::ENTER, START_NESTED, key::QUIT,  key::QUIT};
    const Bytes course_source = read_file(sources / "cours.hyp");
    // The same three choices that the options byte 07h makes in the hypertext_source target, here
    // for a file that the reader runs.
    tools::WriterOptions other_forms;
    other_forms.line_end = tools::LineEnd::LF;
    other_forms.header = tools::HeaderForm::FIVE_PARAGRAPHS;
    other_forms.relocations = tools::RelocationForm::SEGMENT_0;
    const std::string course_text(course_source.begin(), course_source.end());
    write_seed("reader", "written-other-forms",
               framed(tools::build_hypertext(course_text, other_forms), concat({settings, walk})));

    std::string pages = "summary 1\n";
    // Each button leads to page k % 150 + 1: page 1 to 2, page 149 to 150, and page 150 back to 1,
    // so the pages form a ring and no target lies past the last one.
    for (int k = 1; k <= 150; ++k) {
        pages += "page p" + std::to_string(k) + "\nscroll both\nbutton 2 2 1 9 goto " +
                 std::to_string(k % 150 + 1) + "\n|Page " + std::to_string(k) +
                 "\n|\n|  Suivante\n";
    }
    write_seed("reader", "written-many-pages",
               framed(tools::build_hypertext(pages), concat({settings, walk})));

    // Both notes reach row 23 and column 78: the corner note is the single cell there, and the
    // wide one starts at row 1, column 1 and has 23 rows and 78 columns.
    const std::string notes =
        "note corner page=texte rows=1 columns=1 skip_lines=23 skip_columns=78 row=23 column=78\n"
        "note wide page=texte rows=23 columns=78 row=1 column=1 attribute=4E\n"
        "page notes\nbutton 0 0 1 80 note corner\nbutton 24 0 1 77 note wide\n|Notes\n"
        "page texte\n|\t\ttab\n";
    write_seed("reader", "written-notes",
               framed(tools::build_hypertext(notes),
                      concat({settings,
                              {key::ENTER, key::ESC, key::END, key::ENTER, key::ESC, key::QUIT}})));

    // Filled in directly and given to the writer without the parser. Each page has a single line
    // break, control characters in its text and no line end after the last line.
    tools::HypertextSource raw;
    tools::PageSource short_page;
    short_page.text = "Titre\n\x01\x02\x1a sans fin";
    short_page.raw = true;
    raw.pages = {short_page, short_page};
    write_seed("reader", "written-raw-page",
               framed(tools::write_hypertext(raw), concat({settings, walk})));
}

void reader_seeds(const fs::path& demo) {
    const Bytes course = read_file(demo / "COURS.EXE");
    const Bytes section = read_file(demo / "SECTION.EXE");
    const Bytes vga = {0x00, 0x00, 0x00};
    // One run of the reader. The settings must come before the events in the control part, three
    // bytes in each walk.
    struct Walk {
        const char* name;
        Bytes settings;
        Bytes events;
    };
    // The "programs" walk gives each of the four START_ answers once; START_RAN alone takes two
    // more bytes, the mode and the exit code. Every walk but "exhausted" ends in QUIT; that one
    // lets the events run out while the reader is still going.
    const Walk walks[] = {
        {"keys", vga, {key::DOWN, key::ENTER, DUMP,      key::PGDN,  key::PGUP,
                       key::ESC,  key::F1,    key::ESC,  key::F2,    key::HOME,
                       key::END,  key::UP,    key::LEFT, key::SPACE, key::F5,
                       key::F6,   key::F7,    key::F8,   key::TAB,   key::QUIT}},
        {"search", vga,
         concat({{key::F3},
                 typed("cone"),
                 {key::ENTER, key::F4, key::F4, key::F3},
                 typed("xyz"),
                 {key::BACKSPACE, key::ENTER, key::ESC, key::QUIT}})},
        {"mouse", vga,
         concat({click(1, 10, 6),
                 click(1, 10, 6),
                 click(2, 0, 0),
                 click(4, 40, 12),
                 click(1, 30, 16),
                 click(1, 30, 16),
                 {key::ESC, key::QUIT}})},
        {"programs", vga, {key::DOWN,  key::DOWN,  key::DOWN,  key::DOWN,
                           key::ENTER, START_RAN,  0x80,       0,
                           key::ESC,   key::DOWN,  key::ENTER, START_NOT_STARTED,
                           key::ESC,   key::DOWN,  key::ENTER, START_NESTED,
                           key::QUIT,  key::DOWN,  key::ENTER, START_KILLED,
                           key::ESC,   key::ENTER, key::QUIT}},
        {"notes",
         vga,
         {key::ENTER, key::ENTER, DUMP, key::ESC, key::END, key::ENTER, START_RAN, 0x89, 2,
          key::ESC, key::ESC, key::QUIT}},
        {"mda", {0x04, 0x00, 0x01}, {key::DOWN, key::ENTER, key::F1, key::ESC, key::QUIT}},
        {"hercules-no-mouse", {0x0B, 0x00, 0x00}, {key::DOWN, key::ENTER, key::ESC, key::QUIT}},
        {"cga-old-dos", {0x22, 0x00, 0x03}, {key::ENTER, key::ESC, key::QUIT}},
        {"ega-low-memory", {0x01, 0x20, 0x02}, {key::ENTER, key::QUIT}},
        {"none-dos-1", {0x35, 0x00, 0x00}, {key::QUIT}},
        {"break", vga, {key::DOWN, BREAK, key::ENTER, BREAK, key::QUIT}},
        {"exhausted", vga, {key::DOWN, key::ENTER}},
    };
    for (const Walk& w : walks) {
        write_seed("reader", std::string("course-") + w.name,
                   framed(course, concat({w.settings, w.events})));
    }
    write_seed("reader", "section-keys",
               framed(section, concat({vga,
                                       {key::DOWN, key::ENTER, key::PGDN, key::ESC, key::RIGHT,
                                        key::ENTER, START_RAN, 0, 0, key::QUIT}})));
}

void picture_seeds(const fs::path& demo) {
    const Bytes montage = read_file(demo / "MONTAGE.EXE");  // later build, 4 bits
    const Bytes cone = read_file(demo / "CONE.EXE");        // earlier build, 8 bits
    // Adapter, chipset, start mode, build choice, switch count and switches; then a key.
    struct Run {
        const char* name;
        // Points at one of the two files above instead of copying it into each row, so those must
        // live as long as the table.
        const Bytes* file;
        // The fifth byte must equal the number of switches after it, or keys are taken for
        // switches. In "montage-switch-vga-dis" the bytes 1 0 0 0 2 2 5 mean adapter 1, two
        // switches, numbers 2 and 5, and then comes ENTER.
        Bytes control;
    };
    // The montage runs go through adapters 0 to 5, and the "cone-later" runs through chipsets 1 to
    // 4 with build choice 3. "cone-exhausted" has no key after its switches, so its input ends
    // there.
    const Run runs[] = {
        {"montage-vga", &montage, {0, 0, 0, 0, 0, key::ENTER}},
        {"montage-ega", &montage, {1, 0, 0, 0, 0, key::ENTER}},
        {"montage-cga", &montage, {2, 0, 0, 0, 0, key::ENTER}},
        {"montage-hercules", &montage, {3, 0, 0, 0, 0, DUMP, key::ENTER}},
        {"montage-mda", &montage, {4, 0, 0, 0, 0, key::ENTER}},
        {"montage-none", &montage, {5, 0, 0, 0, 0, key::ENTER}},
        {"montage-switch-vga-dis", &montage, {1, 0, 0, 0, 2, 2, 5, key::ENTER}},
        {"montage-switch-ver", &montage, {0, 0, 0, 0, 1, 4}},
        {"montage-switch-help", &montage, {0, 0, 0, 0, 1, 10}},
        {"montage-mono-start", &montage, {0, 0, 1, 0, 0, key::ENTER}},
        {"cone-vga", &cone, {0, 0, 0, 0, 0, key::ENTER}},
        {"cone-ega", &cone, {1, 0, 0, 0, 0, key::ENTER}},
        {"cone-hercules", &cone, {3, 0, 0, 0, 0, key::ENTER}},
        {"cone-later-paradise", &cone, {0, 1, 0, 3, 1, 6, key::ENTER}},
        {"cone-later-ati", &cone, {0, 2, 0, 3, 1, 7, key::ENTER}},
        {"cone-later-trident", &cone, {0, 3, 0, 3, 1, 9, key::ENTER}},
        {"cone-later-tseng", &cone, {0, 4, 0, 3, 1, 8, key::ENTER}},
        {"cone-exhausted", &cone, {0, 0, 0, 0, 0}},
    };
    for (const Run& r : runs)
        write_seed("picture", r.name, framed(*r.file, r.control));

    // Small pictures of every depth and both codings: each run of them is short.
    tools::IndexedImage image = tools::blank_image(40, 24, 1);
    // Blocks of 5 by 3 pixels: one in four along a row counts x % 16, the others are flat 200. At
    // x 7, y 9 the sum is 1 + 3 = 4, so the pixel is 7; at x 5, y 0 it is 1, so 200. Coding thus
    // meets long runs and changing pixels. As a byte 200 is C8h, with both bits of the run marker
    // C0h set, so run-length coding at 8 bits can store it only as a run.
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            image.set(x, y, static_cast<uint8_t>((x / 5 + y / 3) % 4 == 0 ? x % 16 : 200));
    // Four depths, two codings and two builds make 16 seeds, with names such as
    // small-earlier-1-rle.
    for (const int bits : {1, 2, 4, 8}) {
        for (const bool raw : {false, true}) {
            for (const tools::StubBuild build :
                 {tools::StubBuild::Earlier, tools::StubBuild::Later}) {
                const Bytes file =
                    tools::write_picture_file(tools::make_picture(image, build, bits, raw));
                const std::string name =
                    std::string(build == tools::StubBuild::Earlier ? "small-earlier-"
                                                                   : "small-later-") +
                    std::to_string(bits) + (raw ? "-raw" : "-rle");
                // The adapter is bits & 3, so 1 and 2 bits take adapters 1 and 2, while 4 and 8
                // bits take adapter 0. The chipset is 8 % 5 = 3 for 8 bits and 0 for the others.
                write_seed("picture", name,
                           framed(file, {static_cast<uint8_t>(bits & 3),
                                         static_cast<uint8_t>(bits == 8 ? bits % 5 : 0), 0, 0, 0,
                                         key::ENTER}));
            }
        }
    }
}

void loader_seeds(const fs::path& demo) {
    // Memory top, environment, tail length, tail bytes, FCBs; then the second program's.
    const Bytes control = concat(
        {{0x00, 0x00, 5, 5}, text(" /VGA"), {0x03, 'A', 'B'}, {3, 3}, text("abc"), {0x00, 0x00}});
    const Bytes low_memory = {0x30, 0x01, 0, 0, 0, 0, 0, 0, 0x01};
    // Each demo program is loaded under both control parts, which gives two seeds a file.
    for (const char* name : {"COURS.EXE", "SECTION.EXE", "MONTAGE.EXE", "CONE.EXE"}) {
        const Bytes file = read_file(demo / name);
        write_seed("program_loader", name, framed(file, control));
        write_seed("program_loader", std::string("low-memory-") + name, framed(file, low_memory));
    }
    // A small program with two relocations and some memory beyond its image.
    platform::ExeHeader header;
    header.relocation_count = 2;
    // Three paragraphs are 48 bytes: room for the 28 bytes of fixed MZ fields and two relocations
    // of 4 bytes each, 36 in all.
    header.header_paragraphs = 3;
    header.min_extra_paragraphs = 0x10;
    // FFFFh is the usual way to ask DOS for as much memory as there is; the minimum above, 10h
    // paragraphs, is 256 bytes.
    header.max_extra_paragraphs = 0xFFFF;
    header.initial_sp = 0x100;
    header.relocation_table_offset = platform::EXE_HEADER_FIELDS_BYTES;
    // The header's 30h bytes and an image of 40h zero bytes. The first number must stay
    // header_paragraphs times 16.
    Bytes small(0x30 + 0x40, 0);
    // Goes before write_exe_header, so that the header written into the file already holds its
    // size.
    platform::set_exe_file_bytes(header, static_cast<uint32_t>(small.size()));
    platform::write_exe_header(header, small);
    platform::write_exe_relocation(header, small, 0, {0x0004, 0x0000});
    platform::write_exe_relocation(header, small, 1, {0x0010, 0x0002});
    write_seed("program_loader", "small-relocated", framed(small, control));
}

// The first byte is what writer_options reads: 00h stands for CR LF, three paragraphs and
// SEGMENT_10H, 07h for LF, five paragraphs and SEGMENT_0. Both leave bit 3 clear, so the minimum
// allocation stays at its default.
void hypertext_source_seeds(const fs::path& sources) {
    for (const char* name : {"cours.hyp", "section.hyp"}) {
        const Bytes source = read_file(sources / name);
        write_seed("hypertext_source", name, with_prefix(0x00, source));
        write_seed("hypertext_source", std::string("lf-header5-") + name,
                   with_prefix(0x07, source));
    }
    // Many statements in a few bytes, so that small changes reach different parts of the parser.
    // The note gives its page by number here, where "written-notes" gives it by name.
    write_seed("hypertext_source", "small",
               with_prefix(0x00, text("summary 1\nstart 1\nprogram p \"\" keep \" /C x\"\n"
                                      "note n page=1 rows=2 columns=3\npage un\n"
                                      "attributes body=1F\nscroll both\nbutton 2 2 1 5 run p\n"
                                      "button 3 2 1 5 note n\nbutton 4 2 1 5 quit\n|Title\n"
                                      "|\tline\n")));
}

void picture_source_seeds() {
    write_seed("picture_source", "description-4-bits",
               with_prefix(0x00, text("build later\nsize 64 48\nbits 4\ncolour 1 C08040\n"
                                      "fill 0\nrect 10 10 20 5 1\n# comment\n")));
    write_seed("picture_source", "description-earlier-raw",
               with_prefix(0x00, text("build earlier\nbits 8\nraw\nsize 32 20\nfill 7\n")));
    // A width of 17 is no multiple of 8, so a row at 1 bit needs a third byte for its last pixel,
    // and the rectangle of 9 pixels crosses a byte border.
    write_seed("picture_source", "description-1-bit",
               with_prefix(0x00, text("bits 1\nsize 17 3\nrect 0 0 9 2 1\n")));
    // The number of samples follows from the size: 4 by 2 grey values here, and 2 by 2 pixels of
    // three values in the next seed, which has its whole picture on one line.
    write_seed("picture_source", "pgm-ascii",
               with_prefix(0x02, text("P2\n# grey\n4 2\n15\n0 5 10 15\n15 10 5 0\n")));
    write_seed("picture_source", "ppm-ascii",
               with_prefix(0x04, text("P3 2 2 255  255 0 0  0 255 0  0 0 255  9 9 9\n")));
    // Binary samples cannot stand in the text, so they are joined on as bytes: 3 by 1 pixels of
    // three bytes make 9.
    write_seed("picture_source", "ppm-binary",
               with_prefix(0x01, concat({text("P6\n3 1\n255\n"), {1, 2, 3, 4, 5, 6, 7, 8, 9}})));
    // The blank after 200 is the one separator between header and samples, and the four bytes stay
    // within that maximum of 200.
    write_seed("picture_source", "pgm-binary",
               with_prefix(0x18, concat({text("P5 2 2 200 "), {0, 100, 150, 200}})));
}

// A script is the whole input, with no choice byte in front, unlike the two source formats above.
void script_seeds() {
    // Keys in each way of writing them: by name, with a modifier, as a hexadecimal code and as a
    // plain character, with comments on a line of their own and after a key.
    write_seed("script", "keys",
               text("# a walk\nkey Down\nkey Enter\ndump\nkey Esc   # back\nahead F1\n"
                    "key Ctrl+Right\nkey Shift+F1\nkey Alt+X\nkey 0x3B00\nkey q\n"));
    // Typed text with two blanks, a letter outside ASCII, a # inside it and a CR LF line end; the
    // second line has a tab after its command.
    write_seed("script", "typing", text("type  cône #1\r\ntype\tx\nkey Space\nbreak\n"));
    write_seed("script", "mouse",
               text("mouse 80 16 1\nmouse 80 16 0\nmouse 0x10 0 4\n"
                    "dump-png shot.png\n"));
}

void input_decoder_seeds() {
    // text takes these as C strings, so a zero byte would cut a sequence short. A \x escape also
    // swallows every hex digit after it, so a letter from a to f right after \x1b would need a
    // split literal.
    const char* sequences[] = {
        "abc\r\t\x7f\x03",                                        // plain bytes, Backspace, Ctrl-C
        "\x1b[A\x1b[B\x1b[1;5C\x1bOP\x1b[15~",                    // xterm cursor and function keys
        "\x1b[[A\x1b[[E\x1b[2~\x1b[5~",                           // the Linux console
        "\x1b\x1b[A\x1bOa\x1b[7~\x1b[8^",                         // rxvt
        "\x1b[<0;10;5M\x1b[<0;10;5m\x1b[<32;11;5M\x1b[<64;1;1M",  // SGR mouse
        "\x1b[M !!\x1b[M#!!",                                     // X10 mouse
        "\xc3\xa9\xe2\x94\x80\xf0\x9f\x98\x80",                   // UTF-8
        "\x1b[27;5;13~\x1bx\x1b",                                 // modifyOtherKeys, Alt, Esc
    };
    int n = 0;
    for (const char* s : sequences) {
        // With 00h the chunked feed has no silence before the end.
        write_seed("input_decoder", "sequence-" + std::to_string(++n), with_prefix(0x00, text(s)));
        // 55h has bits 0, 2, 4 and 6 set, so a silence falls after every other byte, beginning
        // with the first; an Esc that opens a sequence is cut off from its rest. The number is the
        // one just used, so both seeds of a pair hold the same text.
        write_seed("input_decoder", "silences-" + std::to_string(n), with_prefix(0x55, text(s)));
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("usage: make_seeds CORPUS_DIR DEMO_DIR DEMO_SOURCES_DIR\n", stderr);
        return 2;
    }
    // Has to come first, as all the functions below write under it; argv[2] holds the demo's
    // programs and argv[3] their sources.
    corpus = argv[1];
    reader_seeds(argv[2]);
    written_hypertext_seeds(argv[3]);
    picture_seeds(argv[2]);
    loader_seeds(argv[2]);
    hypertext_source_seeds(argv[3]);
    picture_source_seeds();
    script_seeds();
    input_decoder_seeds();
    // By now every seed has been tried, so exit code 1 can go with a corpus that is partly
    // written.
    return failures ? 1 : 0;
}
