// The header of a DOS executable file ("MZ"): the words DOS reads before it loads the program,
// then the relocation table. The loader checks it; the tools and the tests write it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/machine/byte_order.h"

namespace platform {

constexpr uint16_t EXE_SIGNATURE = 0x5A4D;           // "MZ" as a little-endian word
constexpr uint16_t EXE_SIGNATURE_REVERSED = 0x4D5A;  // "ZM", which DOS takes as well
constexpr uint32_t EXE_PAGE_BYTES = 512;             // the unit of the file's length
constexpr uint32_t EXE_PARAGRAPH_BYTES = 16;         // the unit of the header's length
constexpr uint16_t EXE_HEADER_FIELDS_BYTES = 0x1C;   // the words below; the table may follow
constexpr uint16_t EXE_RELOCATION_BYTES = 4;         // offset word, segment word

// Byte offsets of the header's words.
namespace exe_field {
constexpr size_t SIGNATURE = 0x00;
constexpr size_t BYTES_IN_LAST_PAGE = 0x02;  // 0: the last page is full
constexpr size_t PAGE_COUNT = 0x04;          // 512-byte pages, the header included
constexpr size_t RELOCATION_COUNT = 0x06;
constexpr size_t HEADER_PARAGRAPHS = 0x08;
constexpr size_t MIN_EXTRA_PARAGRAPHS = 0x0A;  // memory needed past the load module
constexpr size_t MAX_EXTRA_PARAGRAPHS = 0x0C;  // memory wanted past it; FFFFh: all there is
constexpr size_t INITIAL_SS = 0x0E;            // relative to the load module
constexpr size_t INITIAL_SP = 0x10;
constexpr size_t CHECKSUM = 0x12;
constexpr size_t INITIAL_IP = 0x14;
constexpr size_t INITIAL_CS = 0x16;  // relative to the load module
constexpr size_t RELOCATION_TABLE = 0x18;
constexpr size_t OVERLAY = 0x1A;
}  // namespace exe_field

struct ExeHeader {
    uint16_t signature = EXE_SIGNATURE;
    uint16_t bytes_in_last_page = 0;
    uint16_t page_count = 0;
    uint16_t relocation_count = 0;
    uint16_t header_paragraphs = 0;
    uint16_t min_extra_paragraphs = 0;
    uint16_t max_extra_paragraphs = 0;
    uint16_t initial_ss = 0;
    uint16_t initial_sp = 0;
    uint16_t checksum = 0;
    uint16_t initial_ip = 0;
    uint16_t initial_cs = 0;
    uint16_t relocation_table_offset = 0;
    uint16_t overlay_number = 0;
};

// One relocation: the word at segment:offset of the load module gets the load segment added.
struct ExeRelocation {
    uint16_t offset = 0;
    uint16_t segment = 0;
};

// The file's first two bytes say it is a DOS executable.
inline bool has_exe_signature(const std::vector<uint8_t>& file) {
    if (file.size() < 2) return false;
    const uint16_t signature = get_le16(file.data());
    return signature == EXE_SIGNATURE || signature == EXE_SIGNATURE_REVERSED;
}

// The file's length as the page fields declare it.
inline uint32_t exe_file_bytes(const ExeHeader& h) {
    uint32_t bytes = uint32_t{h.page_count} * EXE_PAGE_BYTES;
    if (h.bytes_in_last_page && h.page_count)
        bytes -= EXE_PAGE_BYTES - (h.bytes_in_last_page % EXE_PAGE_BYTES);
    return bytes;
}

inline uint32_t exe_header_bytes(const ExeHeader& h) {
    return uint32_t{h.header_paragraphs} * EXE_PARAGRAPH_BYTES;
}

// What DOS copies into memory: the declared file less the header. Only for a header that
// parse_exe_header accepted.
inline uint32_t exe_load_module_bytes(const ExeHeader& h) {
    return exe_file_bytes(h) - exe_header_bytes(h);
}

// Sets the page fields for a file of `file_bytes`.
inline void set_exe_file_bytes(ExeHeader& h, uint32_t file_bytes) {
    h.bytes_in_last_page = static_cast<uint16_t>(file_bytes % EXE_PAGE_BYTES);
    h.page_count = static_cast<uint16_t>((file_bytes + EXE_PAGE_BYTES - 1) / EXE_PAGE_BYTES);
}

// Writes the header's words at the start of `file`, which holds at least
// EXE_HEADER_FIELDS_BYTES; the bytes past them are left as they are.
inline void write_exe_header(const ExeHeader& h, std::vector<uint8_t>& file) {
    uint8_t* at = file.data();
    put_le16(at + exe_field::SIGNATURE, h.signature);
    put_le16(at + exe_field::BYTES_IN_LAST_PAGE, h.bytes_in_last_page);
    put_le16(at + exe_field::PAGE_COUNT, h.page_count);
    put_le16(at + exe_field::RELOCATION_COUNT, h.relocation_count);
    put_le16(at + exe_field::HEADER_PARAGRAPHS, h.header_paragraphs);
    put_le16(at + exe_field::MIN_EXTRA_PARAGRAPHS, h.min_extra_paragraphs);
    put_le16(at + exe_field::MAX_EXTRA_PARAGRAPHS, h.max_extra_paragraphs);
    put_le16(at + exe_field::INITIAL_SS, h.initial_ss);
    put_le16(at + exe_field::INITIAL_SP, h.initial_sp);
    put_le16(at + exe_field::CHECKSUM, h.checksum);
    put_le16(at + exe_field::INITIAL_IP, h.initial_ip);
    put_le16(at + exe_field::INITIAL_CS, h.initial_cs);
    put_le16(at + exe_field::RELOCATION_TABLE, h.relocation_table_offset);
    put_le16(at + exe_field::OVERLAY, h.overlay_number);
}

// Writes relocation `index` of the table at the header's relocation_table_offset.
inline void write_exe_relocation(const ExeHeader& h, std::vector<uint8_t>& file, size_t index,
                                 ExeRelocation r) {
    uint8_t* at = file.data() + h.relocation_table_offset + index * EXE_RELOCATION_BYTES;
    put_le16(at, r.offset);
    put_le16(at + 2, r.segment);
}

// Relocation `index` of a file whose header parse_exe_header accepted.
inline ExeRelocation read_exe_relocation(const ExeHeader& h, const std::vector<uint8_t>& file,
                                         size_t index) {
    const uint8_t* at = file.data() + h.relocation_table_offset + index * EXE_RELOCATION_BYTES;
    return {get_le16(at), get_le16(at + 2)};
}

// Reads the header and checks it as DOS's loader does; false with the reason when the file is
// no DOS executable, is cut short, or its header or relocation table is damaged.
inline bool parse_exe_header(const std::vector<uint8_t>& f, ExeHeader* h, std::string* reason) {
    if (f.size() < EXE_HEADER_FIELDS_BYTES || !has_exe_signature(f)) {
        *reason = "not a DOS executable (no MZ header)";
        return false;
    }
    h->signature = get_le16(f.data() + exe_field::SIGNATURE);
    h->bytes_in_last_page = get_le16(f.data() + exe_field::BYTES_IN_LAST_PAGE);
    h->page_count = get_le16(f.data() + exe_field::PAGE_COUNT);
    h->relocation_count = get_le16(f.data() + exe_field::RELOCATION_COUNT);
    h->header_paragraphs = get_le16(f.data() + exe_field::HEADER_PARAGRAPHS);
    h->min_extra_paragraphs = get_le16(f.data() + exe_field::MIN_EXTRA_PARAGRAPHS);
    h->max_extra_paragraphs = get_le16(f.data() + exe_field::MAX_EXTRA_PARAGRAPHS);
    h->initial_ss = get_le16(f.data() + exe_field::INITIAL_SS);
    h->initial_sp = get_le16(f.data() + exe_field::INITIAL_SP);
    h->checksum = get_le16(f.data() + exe_field::CHECKSUM);
    h->initial_ip = get_le16(f.data() + exe_field::INITIAL_IP);
    h->initial_cs = get_le16(f.data() + exe_field::INITIAL_CS);
    h->relocation_table_offset = get_le16(f.data() + exe_field::RELOCATION_TABLE);
    h->overlay_number = get_le16(f.data() + exe_field::OVERLAY);
    const uint32_t declared = exe_file_bytes(*h);
    const uint32_t header_bytes = exe_header_bytes(*h);
    if (h->bytes_in_last_page >= EXE_PAGE_BYTES || declared < header_bytes ||
        header_bytes < EXE_HEADER_FIELDS_BYTES) {
        *reason = "damaged DOS executable header";
        return false;
    }
    if (declared > f.size()) {
        *reason = "truncated DOS executable (the header declares " + std::to_string(declared) +
                  " bytes, the file has " + std::to_string(f.size()) + ")";
        return false;
    }
    const uint32_t table_end =
        uint32_t{h->relocation_table_offset} + uint32_t{h->relocation_count} * EXE_RELOCATION_BYTES;
    if (h->relocation_count && (table_end > header_bytes && table_end > f.size())) {
        *reason = "damaged DOS executable (relocation table outside the file)";
        return false;
    }
    return true;
}

}  // namespace platform
