// Text files as Assign, Append, Write, WriteLn and Close handle them: the name and a 128-byte
// buffer lie in the program's memory, the file is reached through DOS's file handles, and
// every failure stops the program with its run-time error (DOS's error code, 101 for a write
// that DOS cut short, 150 and up for a failing disk). A write that fails after an append takes
// everything written since the append back out of the file, so that it keeps its old bytes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/crt/crt.h"

namespace crt {

constexpr uint16_t TEXT_FILE_BUFFER_BYTES = 128;
constexpr uint16_t FILE_NAME_BYTES = 128;   // with its NUL: DOS's longest path
constexpr uint8_t END_OF_FILE_MARK = 0x1A;  // Ctrl-Z

struct TextFile {
    std::string name;
    bool open = false;
    uint16_t handle = 0;
    bool has_memory = false;                      // name and buffer areas given to this file
    uint16_t name_offset = 0, buffer_offset = 0;  // in the library's data segment
    uint16_t buffered = 0;                        // bytes waiting in the buffer
    uint32_t append_start = 0;                    // where the append began to write
    uint16_t cut_bytes = 0;                       // taken away by the Ctrl-Z cut at the append
    std::array<uint8_t, TEXT_FILE_BUFFER_BYTES> cut{};
};

void assign_file(Crt& crt, TextFile& file, std::string_view name);
// Opens the existing file for reading and writing, never creating it; a Ctrl-Z among its last
// 128 bytes cuts the file at the first of them, and writing begins at its end. Until the close,
// a failed write cuts the file back to that end and puts back what the Ctrl-Z cut took away.
void append_file(Crt& crt, TextFile& file);
void write_file_text(Crt& crt, TextFile& file, std::string_view cp437_text);
void write_file_integer(Crt& crt, TextFile& file, int64_t value, int width);
void write_file_line_end(Crt& crt, TextFile& file);  // CR LF
// Writes out the buffer and closes the handle.
void close_file(Crt& crt, TextFile& file);

}  // namespace crt
