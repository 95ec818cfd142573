/*
 * Parses a file name from the program's memory into the drive, name and extension fields of an
 * FCB, also in that memory, as INT 21h AH=29h does. A Cursor runs once over the text, and
 * copy_field fills the name and the extension from it. The option bits decide whether separators
 * are skipped first and whether fields absent from the text keep their old contents.
 */
#include "platform/dos/file_name_parse.h"

#include <cctype>
#include <cstring>

#include "platform/machine/pc.h"

namespace platform {

namespace {

// Drive at byte 0, name at 1 to 8, extension at 9 to 11; short fields are filled with spaces and
// have no NUL.
constexpr int FCB_DRIVE = 0, FCB_NAME = 1, FCB_EXTENSION = 9;
constexpr int NAME_LENGTH = 8, EXTENSION_LENGTH = 3;
constexpr uint8_t RESULT_PLAIN = 0x00, RESULT_WILDCARDS = 0x01, RESULT_BAD_DRIVE = 0xFF;
constexpr uint8_t CR = 0x0D;
constexpr int PACKAGE_DRIVE = 3;  // C:

bool is_separator(uint8_t c) {
    // strchr also finds the NUL that ends its string, so a zero byte has to be ruled out
    // separately.
    return std::strchr(":.;,=+ \t", c) != nullptr && c != 0;
}

bool is_terminator(uint8_t c) {
    return c < 0x21 || (c != 0 && std::strchr("./\\\"[]:|<>+=;,", c) != nullptr);
}

// A reading position in one segment; the offset wraps at 64 KB and the segment stays the same.
class Cursor {
  public:
    Cursor(Pc& pc, uint16_t segment, uint16_t offset)
        : pc_(pc), segment_(segment), offset_(offset) {}
    uint8_t peek() const { return pc_.read8(segment_, offset_); }
    uint8_t peek_next() const { return pc_.read8(segment_, static_cast<uint16_t>(offset_ + 1)); }
    void advance(uint16_t n = 1) { offset_ = static_cast<uint16_t>(offset_ + n); }
    uint16_t offset() const { return offset_; }

  private:
    Pc& pc_;
    uint16_t segment_, offset_;
};

// Copies up to `length` name characters into the field; '*' fills the rest with '?'.
bool copy_field(Pc& pc, Cursor& in, uint16_t segment, uint16_t field, int length) {
    bool wildcard = false;
    int i = 0;
    for (; !is_terminator(in.peek()); in.advance()) {
        uint8_t c = in.peek();
        if (c == '*') {
            for (; i < length; ++i)
                pc.write8(segment, static_cast<uint16_t>(field + i), '?');
            wildcard = true;
            continue;
        }
        if (c == '?') wildcard = true;
        // Characters beyond the field are read and dropped, so the parse still reaches the dot:
        // "LONGFILENAME.TXT" gives LONGFILE and TXT.
        if (i < length) {
            pc.write8(segment, static_cast<uint16_t>(field + i++),
                      static_cast<uint8_t>(std::toupper(c)));
        }
    }
    for (; i < length; ++i)
        pc.write8(segment, static_cast<uint16_t>(field + i), ' ');
    return wildcard;
}

}  // namespace

ParseOutcome parse_file_name(Pc& pc, uint16_t source_segment, uint16_t source_offset,
                             uint16_t fcb_segment, uint16_t fcb_offset, uint8_t options) {
    Cursor in(pc, source_segment, source_offset);
    ParseOutcome out;
    if (options & PARSE_SKIP_SEPARATORS) {
        while (in.peek() != CR && is_separator(in.peek()))
            in.advance();
    } else {
        while (in.peek() == ' ' || in.peek() == '\t')
            in.advance();
    }
    const uint16_t drive_at = static_cast<uint16_t>(fcb_offset + FCB_DRIVE);
    const uint8_t first = in.peek();
    // A letter counts as a drive only with a colon behind it; C: gives 67 - 65 + 1 = 3.
    if (std::isalpha(first) && in.peek_next() == ':') {
        const int drive = std::toupper(first) - 'A' + 1;
        pc.write8(fcb_segment, drive_at, static_cast<uint8_t>(drive));
        // Parsing goes on after a bad drive, so the fields and the stop offset are still filled
        // in.
        if (drive != PACKAGE_DRIVE) out.result = RESULT_BAD_DRIVE;
        in.advance(2);
    } else if (!(options & PARSE_KEEP_DRIVE)) {
        pc.write8(fcb_segment, drive_at, 0);
    }
    const uint16_t name_at = static_cast<uint16_t>(fcb_offset + FCB_NAME);
    const uint16_t extension_at = static_cast<uint16_t>(fcb_offset + FCB_EXTENSION);
    bool wildcards = false;
    if (!is_terminator(in.peek())) {
        wildcards = copy_field(pc, in, fcb_segment, name_at, NAME_LENGTH);
    } else if (!(options & PARSE_KEEP_NAME)) {
        for (int i = 0; i < NAME_LENGTH; ++i)
            pc.write8(fcb_segment, static_cast<uint16_t>(name_at + i), ' ');
    }
    // A dot with nothing behind it blanks the extension even when PARSE_KEEP_EXTENSION is set, as
    // copy_field pads with spaces.
    if (in.peek() == '.') {
        in.advance();
        // The copy has to stand first: behind a true `wildcards`, || would skip it and leave the
        // extension unread.
        wildcards = copy_field(pc, in, fcb_segment, extension_at, EXTENSION_LENGTH) || wildcards;
    } else if (!(options & PARSE_KEEP_EXTENSION)) {
        for (int i = 0; i < EXTENSION_LENGTH; ++i) {
            pc.write8(fcb_segment, static_cast<uint16_t>(extension_at + i), ' ');
        }
    }
    // A bad drive outranks wildcards in the result.
    if (out.result != RESULT_BAD_DRIVE) out.result = wildcards ? RESULT_WILDCARDS : RESULT_PLAIN;
    out.stop_offset = in.offset();
    return out;
}

}  // namespace platform
