// The row writers and the picture data: run-length edge cases, clipping, the data start of
// each build, a picture whose data passes 64 KiB.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "picture/picture_modes.h"
#include "picture/rle_rows.h"
#include "tests/picture/picture_fixture.h"

namespace picture_test {
namespace {

using picture::PictureState;
using platform::FarPtr;

// Segment 3000h starts at linear address 30000h and segment 5000h at 50000h, so a row decoded here
// cannot overlap its own source.
constexpr uint16_t SOURCE_SEGMENT = 0x3000, DESTINATION_SEGMENT = 0x5000;
// None of the expected rows contains EEh, so a byte that still holds it was not written.
constexpr uint8_t UNTOUCHED = 0xEE;

struct RowCase {
    const char* what;
    std::vector<uint8_t> source;
    int16_t row_length, copy_count;
    uint16_t compression;
    std::vector<uint8_t> stored;  // destination bytes 0.. after the row (UNTOUCHED beyond)
    // Raw rows count here too: the source moves past row_length bytes even when only copy_count of
    // them are stored.
    uint16_t consumed;            // where the source ends, from its start
    // For a raw row write_row leaves line_advance at 0.
    uint16_t line_advance;        // run-length rows: the bytes read
};

std::vector<uint8_t> repeat(uint8_t v, size_t n) {
    return std::vector<uint8_t>(n, v);
}

std::vector<uint8_t> concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Each case decodes one row with write_row on a machine of its own, then checks the stored bytes,
// a few bytes beyond them, and how far the source has moved.
TEST(PictureRows, RunLengthAndRawRowsStoreOnlyTheClippedRowAndEndAtTheRowsLastByte) {
    constexpr uint16_t RLE = picture::COMPRESSION_RLE, RAW = 0;
    // 400 bytes coded as six runs of 63 and one of 22; 320 of them stored.
    std::vector<uint8_t> long_row;
    for (int i = 0; i < 6; ++i)
        long_row = concat(long_row, {0xFF, static_cast<uint8_t>(i)});
    // D6h is C0h plus a count of 22, which brings the 6 * 63 = 378 bytes so far to 400. Seven
    // codes with a value each make the 14 source bytes the case expects to be consumed.
    long_row = concat(long_row, {0xD6, 0x06});
    std::vector<uint8_t> long_stored;
    for (int i = 0; i < 6; ++i)
        long_stored = concat(long_stored, repeat(static_cast<uint8_t>(i), 63));
    // The cut at 320 keeps five whole runs (315 bytes) and five bytes of the sixth. The source
    // must still be read to the end of the 400-byte row, or the next row would start inside this
    // one.
    long_stored.resize(320);
    // Two cases show when a row ends. With C6h AAh and a row of 4, the run of six covers the row,
    // its last two bytes are dropped and 11h stays unread. With C0h 99h 07h and a row of 1, the
    // empty run uses up two source bytes without moving along the row, so 07h is still read as its
    // only byte.
    const RowCase cases[] = {
        {"a run of 1 is the literal", {0xC1, 0x05, 0x06}, 2, 2, RLE, {0x05, 0x06}, 3, 3},
        {"FFh 00h is 63 zeros", {0xFF, 0x00}, 63, 63, RLE, repeat(0x00, 63), 2, 2},
        {"C1h C7h is the byte C7h", {0xC1, 0xC7}, 1, 1, RLE, {0xC7}, 2, 2},
        {"a run past the row's end is not continued",
         {0xC6, 0xAA, 0x11},
         4,
         4,
         RLE,
         repeat(0xAA, 4),
         2,
         2},
        {"a row longer than the screen line", long_row, 400, 320, RLE, long_stored, 14, 14},
        {"nothing is stored at or beyond copy_count", {0x01, 0x02, 0x03}, 3, 0, RLE, {}, 3, 3},
        {"a count of 0 stores nothing and moves on", {0xC0, 0x99, 0x07}, 1, 1, RLE, {0x07}, 3, 3},
        {"raw: copy_count bytes, the source passes the whole row",
         {1, 2, 3, 4, 5},
         5,
         3,
         RAW,
         {1, 2, 3},
         5,
         0},
    };
    for (const RowCase& c : cases) {
        Machine m;
        platform::Pc& pc = m.pc();
        for (size_t i = 0; i < c.source.size(); ++i)
            pc.write8(SOURCE_SEGMENT, static_cast<uint16_t>(i), c.source[i]);
        // The filled area has to cover the longest stored row and the eight bytes checked after
        // it, here 320 + 8.
        std::memset(&m.state().memory[DESTINATION_SEGMENT << 4], UNTOUCHED, 0x1000);
        PictureState s;
        s.header.compression = c.compression;
        s.row.source = {0, SOURCE_SEGMENT};
        s.row.row_length = c.row_length;
        s.row.copy_count = c.copy_count;
        // With the end of the data at the end of the address space, no source byte of these cases
        // is replaced by the zero that is read past the data.
        s.row.data_end = platform::ADDRESS_SPACE_BYTES;
        picture::write_row(pc, s, {0, DESTINATION_SEGMENT});
        // The eight extra bytes catch a write past the clipped row; for the case with copy_count 0
        // they are the whole check.
        for (size_t i = 0; i < c.stored.size() + 8; ++i) {
            const uint8_t want = i < c.stored.size() ? c.stored[i] : UNTOUCHED;
            ASSERT_EQ(pc.read8(DESTINATION_SEGMENT, static_cast<uint16_t>(i)), want)
                << c.what << " at " << i;
        }
        EXPECT_EQ(s.row.source.offset, c.consumed) << c.what;
        EXPECT_EQ(s.row.line_advance, c.line_advance) << c.what;
    }
}

// The row rule one byte at a time: each source byte read as it is needed, each stored byte
// written at its own offset.
void decode_by_bytes(platform::Pc& pc, PictureState& state, FarPtr destination) {
    // This is the reference for decode_rle_row, so it stays free of shortcuts: handling several
    // bytes at once would hide the differences that overlapping or wrapping rows bring out.
    picture::RowState& row = state.row;
    int16_t i = 0;
    const auto store = [&](uint8_t v) {
        // The comparison is signed, so a negative copy_count stores nothing while the row still
        // advances. The offset is cut to 16 bits and wraps within the destination segment.
        if (i < row.copy_count)
            pc.write8(destination.segment, static_cast<uint16_t>(destination.offset + i), v);
        // The index wraps like a 16-bit register. With row_length 32767, a run of three starting
        // at index 32766 leaves it at -32767, so the row goes on until the index is exactly 32767
        // after a literal or a complete run.
        i = static_cast<int16_t>(i + 1);
    };
    // The condition comes last, so at least one code is read even for an empty row. It is tested
    // only between codes, which is why a run is finished even when it passes the end of the row.
    do {
        const uint8_t b = picture::read_source_byte(pc, state);
        ++row.line_advance;
        // A literal's `continue` goes to the loop condition, so a literal can end the row as well.
        if ((b & picture::RUN_MARKER) != picture::RUN_MARKER) {
            store(b);
            continue;
        }
        // The value byte is read and counted even when the run's count is 0.
        const uint8_t v = picture::read_source_byte(pc, state);
        ++row.line_advance;
        for (int k = 0; k < (b & picture::RUN_COUNT_MASK); ++k)
            store(v);
    } while (i < row.row_length);
}

struct DecodeCase {
    const char* what;
    FarPtr source, destination;
    int16_t row_length, copy_count;
    uint32_t data_bytes;              // from the source's start to the end of the data
    uint8_t mode = 0x03;              // the video mode both machines are in
    bool runs_of_two_values = false;  // runs only, of every count, that often repeat a value
};

// Random rows of literals, runs of every count and runs of one, decoded both ways: the same
// memory, the same source position and line advance after.
TEST(PictureRows, SpansStoreWhatTheByteRuleStores) {
    // The addresses decide what each case reaches. An offset of FF80h leaves 128 source bytes
    // before the wrap. A destination 128 bytes after the source overwrites data not yet read.
    // 3FF0:0000 is linear 3FF00h, so a destination at 4000:0000 lies 256 bytes ahead of it
    // although the segments differ.
    const DecodeCase cases[] = {
        {"a screen row", {0x0100, 0x3000}, {0x0000, 0x5000}, 640, 640, 0x8000},
        {"clipped to the screen line", {0x0100, 0x3000}, {0x0000, 0x5000}, 400, 320, 0x8000},
        {"nothing stored", {0x0100, 0x3000}, {0x0000, 0x5000}, 100, -3, 0x8000},
        {"the data ends inside the row", {0x0100, 0x3000}, {0x0000, 0x5000}, 640, 640, 0x100},
        {"the source offset wraps", {0xFF80, 0x3000}, {0x0000, 0x5000}, 640, 640, 0x8000},
        {"the destination offset wraps", {0x0100, 0x3000}, {0xFF00, 0x5000}, 640, 640, 0x8000},
        {"the row writes its own data ahead of reading it",
         {0x0100, 0x3000},
         {0x0180, 0x3000},
         640,
         640,
         0x8000},
        {"the row writes the bytes it reads next",
         {0x0100, 0x3000},
         {0x0102, 0x3000},
         640,
         640,
         0x8000},
        {"the row writes the data that follows in the next segment",
         {0x0000, 0x3FF0},
         {0x0000, 0x4000},
         8000,
         8000,
         0x8000},
        {"the row index passes 32767 and wraps",
         {0x0000, 0x2000},
         {0x0000, 0x6000},
         32767,
         32767,
         0x20000},
        {"the source lies in the planes, whose reads load the latches",
         {0x0000, 0xA000},
         {0x0000, 0x5000},
         640,
         640,
         0x8000,
         0x12},
        {"runs of one value after each other, with runs of one and of none among them",
         {0x0100, 0x3000},
         {0x0000, 0x5000},
         640,
         640,
         0x8000,
         0x03,
         true},
        {"the same, clipped", {0x0100, 0x3000}, {0x0000, 0x5000}, 400, 320, 0x8000, 0x03, true},
    };
    // The fixed seed gives the same data on every run, so a failing case can be repeated. The
    // generator carries on between rounds, which gives each round new data.
    std::mt19937 random(11);
    for (const DecodeCase& c : cases) {
        for (int round = 0; round < 4; ++round) {
            Machine bytes, spans;
            std::vector<uint8_t> data(0x40000);
            // For runs only, codes lie at even positions and values at odd ones, so the source of
            // such a case must start at an even offset, as 0100h does. The value C5h would pass
            // for a code if a decoder lost its place. In the mixed data the low bits of r choose
            // the kind of byte and the higher ones its value.
            for (size_t k = 0; k < data.size(); ++k) {
                const uint32_t r = random();
                if (c.runs_of_two_values) {
                    // A run's code, then its value: 11h or C5h.
                    data[k] = static_cast<uint8_t>(k % 2 == 0 ? 0xC0 | r % 64
                                                   : r % 2    ? 0x11
                                                              : 0xC5);
                    continue;
                }
                // Mostly literals, a run in eight, a run of one in eight.
                data[k] = static_cast<uint8_t>(r % 8 == 0   ? 0xC0 | (r >> 8) % 64
                                               : r % 8 == 1 ? 0xC1
                                                            : (r >> 8) % 0xC0);
            }
            for (Machine* m : {&bytes, &spans}) {
                // The mode is set before the memory is filled because setting a mode clears the
                // screen memory.
                m->intr(0x10, platform_test::ax_call(c.mode));
                // The data covers linear 20000h to 5FFFFh, so most destinations hold random bytes
                // beforehand and a byte wrongly stored or left out is likely to show.
                std::memcpy(&m->state().memory[0x20000], data.data(), data.size());
                std::memcpy(m->state().video.memory, data.data(), data.size());
            }
            PictureState a;
            a.header.compression = picture::COMPRESSION_RLE;
            a.row.source = c.source;
            a.row.row_length = c.row_length;
            a.row.copy_count = c.copy_count;
            a.row.data_end = c.source.linear() + c.data_bytes;
            // The copy is taken before decoding, as both decoders change the row state they are
            // given.
            PictureState b = a;
            decode_by_bytes(bytes.pc(), a, c.destination);
            picture::decode_rle_row(spans.pc(), b, c.destination);
            EXPECT_EQ(b.row.source, a.row.source) << c.what;
            EXPECT_EQ(b.row.line_advance, a.row.line_advance) << c.what;
            // Comparing the whole address space also finds stray writes far from the destination.
            EXPECT_EQ(std::memcmp(bytes.state().memory, spans.state().memory,
                                  platform::ADDRESS_SPACE_BYTES),
                      0)
                << c.what;
            EXPECT_EQ(std::memcmp(&bytes.state().video, &spans.state().video,
                                  sizeof(platform::VideoState)),
                      0)
                << c.what << ": video memory and latches";
        }
    }
}

TEST(PictureRows, BytesPastTheEndOfThePictureDataReadAsZeros) {
    Machine m;
    PictureState s;
    m.pc().write8(SOURCE_SEGMENT, 0, 0x42);
    m.pc().write8(SOURCE_SEGMENT, 1, 0x43);
    s.row.source = {0, SOURCE_SEGMENT};
    // data_end is a linear address and exclusive: the byte at offset 1 holds 43h in memory, yet it
    // has to read as 00h.
    s.row.data_end = FarPtr{1, SOURCE_SEGMENT}.linear();
    EXPECT_EQ(picture::read_source_byte(m.pc(), s), 0x42);
    EXPECT_EQ(picture::read_source_byte(m.pc(), s), 0x00);
}

TEST(PictureRows, TheSourceAdvanceNormalisesTheOffset) {
    picture::RowState row;
    // Normalising has to come before the addition. 1C35h is 1C3h paragraphs and 5 bytes, giving
    // 21C3:0005, and adding FFF0h then gives offset FFF5h. Added first, 1C35h + FFF0h would pass
    // 16 bits.
    row.source_pointer = {0x1C35, 0x2000};
    row.line_advance = 0xFFF0;
    picture::advance_source(row);
    EXPECT_EQ(row.source_pointer, (FarPtr{0x0005 + 0xFFF0, 0x21C3}));
}

TEST(PictureRows, EachBuildComputesItsOwnDataStart) {
    EXPECT_EQ(picture::build_data_offset(picture::StubBuild::Earlier), 0x0F70);
    EXPECT_EQ(picture::build_data_offset(picture::StubBuild::Later), 0x1C30);
}

// Draws the file's picture on a VGA as the flow does; the pixels of mode 13h.
std::vector<uint8_t> drawn_pixels(const PictureFile& file, uint16_t data_offset = 0) {
    Machine m;
    load_into(m, file);
    PictureState s = picture::begin_picture(m.pc(), file.build);
    // An offset of 0 keeps the data start that begin_picture has set.
    if (data_offset) s.header.data_offset = data_offset;
    // The adapter must be known before the mode is set, and the mode must be set before drawing.
    s.display_adapter = picture::ADAPTER_VGA;
    EXPECT_FALSE(picture::set_picture_mode(m.pc(), s));
    picture::draw_picture(m.pc(), s);
    EXPECT_EQ(s.row.source_pointer.linear(), s.row.data_end) << "the data ends with the last line";
    return std::vector<uint8_t>(m.state().video.memory, m.state().video.memory + 320 * 200);
}

TEST(PictureRows, PicturesDecodeFromTheirDataStartToTheLastByteAcross64KiB) {
    // Every pixel at C0h or above is coded in two bytes: 128,000 bytes of data.
    IndexedImage image = tools::blank_image(320, 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            image.set(x, y, static_cast<uint8_t>(0xC0 + (x * 7 + y * 3) % 64));
    // Neighbouring pixels differ by 7 modulo 64, so no two form a run and each is stored as C1h
    // and its value. 64,000 pixels give 128,000 bytes, which a 16-bit offset alone cannot span.
    for (const auto build : {picture::StubBuild::Earlier, picture::StubBuild::Later}) {
        const PictureFile file = tools::make_picture(image, build, 8);
        ASSERT_GT(file.data.size(), 0x10000u);
        EXPECT_EQ(drawn_pixels(file), image.pixels);
    }
}

TEST(PictureRows, TheStoredDataOffsetOfAnEarlierPictureIsTwoBytesShort) {
    IndexedImage image = tools::blank_image(320, 200, 1);
    // The first line differs from the rest of the picture, so its first pixel tells whether
    // decoding began at the right byte.
    fill(image, 0, 0, 320, 1, 2);
    const PictureFile file = tools::make_picture(image, picture::StubBuild::Earlier, 8);
    EXPECT_EQ(file.header.data_offset, 0x0F6E);
    EXPECT_EQ(drawn_pixels(file), image.pixels);
    // The same steps as in drawn_pixels, but with the header's own 0F6Eh as the start and without
    // the check that the data ends with the last line.
    Machine m;
    load_into(m, file);
    picture::PictureState s = picture::begin_picture(m.pc(), file.build);
    s.header.data_offset = 0x0F6E;
    s.display_adapter = picture::ADAPTER_VGA;
    picture::set_picture_mode(m.pc(), s);
    picture::draw_picture(m.pc(), s);
    EXPECT_NE(m.state().video.memory[0], 2) << "two stack bytes decoded as the first pixels";
}

TEST(PictureRows, OnAnEgaTheLinesBelowTheScreenAreNeverRead) {
    Machine m({"--adapter=ega"});
    load_into(m,
              tools::make_picture(tools::blank_image(640, 480, 3), picture::StubBuild::Later, 4));
    PictureState s = picture::begin_picture(m.pc(), picture::StubBuild::Later);
    s.display_adapter = picture::ADAPTER_EGA;
    ASSERT_FALSE(picture::set_picture_mode(m.pc(), s));
    picture::draw_picture(m.pc(), s);
    EXPECT_EQ(s.current_line, 350);
    // Colour 3 gives 80 equal bytes in each plane, coded as 63 + 17 in four bytes. Four planes
    // make 16 bytes a line, so the 130 lines below the screen leave 2,080 bytes unread.
    const uint32_t line_bytes = 4 * 4;  // each plane row: runs of 63 and 17, FFh v D1h v
    EXPECT_EQ(s.row.data_end - s.row.source_pointer.linear(), (480 - 350) * line_bytes);
}

TEST(PictureRows, RawPlanarLinesStorePlaneRowsOneAfterTheOther) {
    IndexedImage image = tools::blank_image(16, 3);
    // Each line runs through all 16 colours, shifted by one from the line above, so exchanged
    // planes or lines change the pixels.
    for (int x = 0; x < 16; ++x)
        for (int y = 0; y < 3; ++y)
            image.set(x, y, static_cast<uint8_t>((x + y) % 16));
    Machine m;
    load_into(m, tools::make_picture(image, picture::StubBuild::Later, 4, true));
    PictureState s = picture::begin_picture(m.pc(), picture::StubBuild::Later);
    s.display_adapter = picture::ADAPTER_VGA;
    picture::set_picture_mode(m.pc(), s);
    picture::draw_picture(m.pc(), s);
    // Sixteen pixels take two bytes in each of four planes, which makes eight bytes for a raw
    // line.
    EXPECT_EQ(s.row.line_advance, 2 * 4);
    const uint8_t* planes = m.state().video.memory;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 16; ++x) {
            int v = 0;
            // Plane p supplies bit p of the colour, and the leftmost pixel is bit 7 of its byte.
            // For x = 10, y = 1 that is byte 81, bit 5; the colour is 11, so planes 0, 1 and 3
            // have the bit set.
            for (int p = 0; p < 4; ++p)
                v |= ((planes[p * 0x10000 + y * 80 + x / 8] >> (7 - x % 8)) & 1) << p;
            ASSERT_EQ(v, image.at(x, y)) << x << "," << y;
        }
}

}  // namespace
}  // namespace picture_test
