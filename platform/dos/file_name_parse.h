// INT 21h AH=29h: parse a file name into a file control block.
#pragma once

#include <cstdint>

namespace platform {

class Pc;

constexpr uint8_t PARSE_SKIP_SEPARATORS = 0x01;
constexpr uint8_t PARSE_KEEP_DRIVE = 0x02;
constexpr uint8_t PARSE_KEEP_NAME = 0x04;
constexpr uint8_t PARSE_KEEP_EXTENSION = 0x08;

struct ParseOutcome {
    uint8_t result = 0;        // AL: 00h plain name, 01h wildcards, FFh invalid drive
    uint16_t stop_offset = 0;  // SI: the first character after the name
};

// Parses the text at source into the FCB at fcb (drive, 8-character name, 3-character
// extension, blank-padded, upper case) as DOS does.
ParseOutcome parse_file_name(Pc& pc, uint16_t source_segment, uint16_t source_offset,
                             uint16_t fcb_segment, uint16_t fcb_offset, uint8_t options);

}  // namespace platform
