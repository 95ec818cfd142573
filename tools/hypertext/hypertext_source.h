// The text source format of mkhyper (described in tools/README.md): pages given line by line,
// their attributes, scroll flags and buttons, and the program and note records, in UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/hypertext/hypertext_writer.h"

namespace tools {

struct SourceError {
    std::size_t line = 0;  // 1-based line of the source; 0 when the fault is the whole source
    std::string message;

    // "line N: message", or the message alone when no line is concerned
    std::string text() const;
};

// Reads a whole source; false and error filled on the first fault.
bool parse_hypertext_source(std::string_view text, HypertextSource& out, SourceError& error);

// Source text to .EXE bytes in one call; empty on a fault, whose text goes to *error if given.
std::vector<uint8_t> build_hypertext(std::string_view source_text,
                                     const WriterOptions& options = {},
                                     std::string* error = nullptr);

}  // namespace tools
