/*
 * Buffers text output for a file and carries it to disk through INT 21h calls whose registers the
 * request helpers build. Assigning gives the record its name and memory areas, appending opens the
 * file and finds its end, writing fills the buffer, and closing flushes the rest. Most DOS calls
 * go through dos_call, which stops the program on carry; the flush uses dos_request instead,
 * because it must put the file back before it stops. append_start, cut_bytes and cut hold what
 * that restoring needs.
 */
#include "platform/crt/text_file.h"

#include "platform/crt/real_format.h"
#include "platform/crt/runtime_error.h"
#include "platform/dos/dos_functions.h"
#include "platform/dos/file_services.h"
#include "platform/machine/interrupts.h"

namespace crt {

namespace {

using platform::dos_ax;
using platform::DOS_CLOSE;
using platform::DOS_READ;
using platform::DOS_WRITE;
using platform::INT_DOS;
using platform::SEEK_FROM_END;
using platform::SEEK_FROM_START;

// DOS's disk failures (13h write-protected to 1Fh general failure) become 150 to 162.
constexpr uint16_t DOS_FIRST_DISK_FAILURE = 0x13, DOS_LAST_DISK_FAILURE = 0x1F;

// Error 15h lies two above 13h and gives ERROR_DISK_WRITE_PROTECTED + 2, so 152; error 05h is
// outside the range and stays 5.
int runtime_error_of(uint16_t dos_error) {
    if (dos_error >= DOS_FIRST_DISK_FAILURE && dos_error <= DOS_LAST_DISK_FAILURE)
        return ERROR_DISK_WRITE_PROTECTED + (dos_error - DOS_FIRST_DISK_FAILURE);
    return dos_error;
}

// The caller gets the registers with the carry flag still to be judged, so a failure can be
// handled or passed over.
platform::Regs dos_request(Crt& crt, platform::Regs r) {
    crt.pc.intr(INT_DOS, r);
    return r;
}

platform::Regs dos_call(Crt& crt, platform::Regs r) {
    r = dos_request(crt, r);
    if (r.carry) runtime_error_stop(crt, runtime_error_of(r.ax));
    return r;
}

// AH=42h from `origin`.
platform::Regs seek_request(const TextFile& file, uint8_t origin, uint32_t position) {
    platform::Regs r;
    r.ax = dos_ax(platform::DOS_MOVE_FILE_POINTER, origin);
    r.bx = file.handle;
    // The 32-bit position is split over CX:DX: 00012345h gives CX=0001h and DX=2345h. DOS answers
    // with the new position in DX:AX, which seek joins again.
    r.cx = static_cast<uint16_t>(position >> 16);
    r.dx = static_cast<uint16_t>(position);
    return r;
}

uint32_t seek(Crt& crt, const TextFile& file, uint8_t origin, uint32_t position) {
    const platform::Regs r = dos_call(crt, seek_request(file, origin, position));
    return (uint32_t{r.dx} << 16) | r.ax;
}

// AH=3Fh or AH=40h on the file's buffer.
platform::Regs transfer_request(const Crt& crt, const TextFile& file, uint8_t function,
                                uint16_t bytes) {
    platform::Regs r;
    r.ax = dos_ax(function);
    r.bx = file.handle;
    r.cx = bytes;
    r.ds = crt.data_segment;
    r.dx = file.buffer_offset;
    return r;
}

uint16_t transfer(Crt& crt, const TextFile& file, uint8_t function, uint16_t bytes) {
    return dos_call(crt, transfer_request(crt, file, function, bytes)).ax;
}

// A write failed: the file is cut back to where the append began to write and gets back the
// bytes that the Ctrl-Z cut took away, so that it holds its old bytes, whatever the buffer had
// already written; then the program stops with the write's error. What fails in the taking
// back is not reported over it.
[[noreturn]] void stop_with_append_taken_back(Crt& crt, TextFile& file, int error) {
    platform::Regs r = dos_request(crt, seek_request(file, SEEK_FROM_START, file.append_start));
    // A write of no bytes cuts the file at its pointer, so it may run only after the seek
    // succeeded; otherwise the cut would fall wherever the pointer happened to stand.
    if (!r.carry) r = dos_request(crt, transfer_request(crt, file, DOS_WRITE, 0));
    if (!r.carry && file.cut_bytes > 0) {
        // After the cut the pointer stands at append_start, so the saved bytes need no further
        // seek. The buffer serves as their transfer area, which overwrites text that is given up
        // anyway.
        for (uint16_t i = 0; i < file.cut_bytes; ++i)
            crt.pc.write8(crt.data_segment, static_cast<uint16_t>(file.buffer_offset + i),
                          file.cut[i]);
        dos_request(crt, transfer_request(crt, file, DOS_WRITE, file.cut_bytes));
    }
    r = platform::Regs{};
    r.ax = dos_ax(DOS_CLOSE);
    r.bx = file.handle;
    dos_request(crt, r);
    // With the record closed and empty, a later assign or append neither closes this handle again
    // nor flushes the dropped text.
    file.open = false;
    file.buffered = 0;
    runtime_error_stop(crt, error);
}

void flush_buffer(Crt& crt, TextFile& file) {
    // An empty buffer must not reach DOS, where a write of no bytes sets the file's length.
    if (file.buffered == 0) return;
    const platform::Regs r =
        dos_request(crt, transfer_request(crt, file, DOS_WRITE, file.buffered));
    if (r.carry) stop_with_append_taken_back(crt, file, runtime_error_of(r.ax));
    // A full disk comes back without carry, only with a smaller count: AX=100 for 128 bytes stops
    // here with ERROR_DISK_WRITE.
    if (r.ax != file.buffered) stop_with_append_taken_back(crt, file, ERROR_DISK_WRITE);
    file.buffered = 0;
}

void require_open(Crt& crt, const TextFile& file) {
    if (!file.open) runtime_error_stop(crt, ERROR_FILE_NOT_OPEN);
}

// The end of the file: at the first Ctrl-Z among its last 128 bytes, cut there, or behind
// its last byte. The append remembers where it begins and what the cut took away.
void find_end(Crt& crt, TextFile& file) {
    const uint32_t size = seek(crt, file, SEEK_FROM_END, 0);
    file.append_start = size;
    file.cut_bytes = 0;
    if (size == 0) return;
    // A file of 300 bytes is read from 172, one of 50 bytes from 0, so the read never exceeds the
    // buffer.
    const uint32_t start = size > TEXT_FILE_BUFFER_BYTES ? size - TEXT_FILE_BUFFER_BYTES : 0;
    seek(crt, file, SEEK_FROM_START, start);
    const uint16_t got = transfer(crt, file, DOS_READ, static_cast<uint16_t>(size - start));
    // When no mark is found, the pointer stays behind the bytes just read, which is where the
    // append goes on.
    for (uint16_t i = 0; i < got; ++i) {
        if (crt.pc.read8(crt.data_segment, static_cast<uint16_t>(file.buffer_offset + i)) ==
            END_OF_FILE_MARK) {
            // With 300 bytes and the mark at i = 100, the 28 bytes from position 272 on are saved
            // before the cut, and append_start becomes 272.
            for (uint16_t j = i; j < got; ++j)
                file.cut[j - i] =
                    crt.pc.read8(crt.data_segment, static_cast<uint16_t>(file.buffer_offset + j));
            seek(crt, file, SEEK_FROM_START, start + i);
            transfer(crt, file, DOS_WRITE, 0);  // CX=0 cuts the file here
            file.append_start = start + i;
            file.cut_bytes = static_cast<uint16_t>(got - i);
            return;
        }
    }
}

}  // namespace

void assign_file(Crt& crt, TextFile& file, std::string_view name) {
    if (file.open) close_file(crt, file);
    // The two areas are taken once and kept for later names, so assigning again uses up no more of
    // the data segment.
    if (!file.has_memory) {
        file.name_offset = allocate_data(crt, FILE_NAME_BYTES);
        file.buffer_offset = allocate_data(crt, TEXT_FILE_BUFFER_BYTES);
        file.has_memory = true;
    }
    file.name = std::string(name.substr(0, FILE_NAME_BYTES - 1));
    file.buffered = 0;
}

void append_file(Crt& crt, TextFile& file) {
    if (file.open) close_file(crt, file);
    // The whole area is written, so nothing of a longer earlier name remains and the name always
    // ends in a NUL.
    for (size_t i = 0; i < FILE_NAME_BYTES; ++i) {
        const uint8_t ch = i < file.name.size() ? static_cast<uint8_t>(file.name[i]) : 0;
        crt.pc.write8(crt.data_segment, static_cast<uint16_t>(file.name_offset + i), ch);
    }
    platform::Regs r;
    r.ax = dos_ax(platform::DOS_OPEN, platform::ACCESS_READ_WRITE);
    r.ds = crt.data_segment;
    r.dx = file.name_offset;
    file.handle = dos_call(crt, r).ax;
    file.open = true;
    file.buffered = 0;
    find_end(crt, file);
}

void write_file_text(Crt& crt, TextFile& file, std::string_view cp437_text) {
    require_open(crt, file);
    for (char ch : cp437_text) {
        crt.pc.write8(crt.data_segment, static_cast<uint16_t>(file.buffer_offset + file.buffered),
                      static_cast<uint8_t>(ch));
        // Flushing as soon as the buffer is full keeps the count below 128 at each store, so no
        // byte lands behind the buffer.
        if (++file.buffered == TEXT_FILE_BUFFER_BYTES) flush_buffer(crt, file);
    }
}

void write_file_integer(Crt& crt, TextFile& file, int64_t value, int width) {
    write_file_text(crt, file, format_integer(value, width));
}

void write_file_line_end(Crt& crt, TextFile& file) {
    write_file_text(crt, file, "\r\n");
}

void close_file(Crt& crt, TextFile& file) {
    require_open(crt, file);
    flush_buffer(crt, file);
    platform::Regs r;
    r.ax = dos_ax(DOS_CLOSE);
    r.bx = file.handle;
    // Cleared before the call because dos_call does not return on an error, and the record must
    // not count as open then.
    file.open = false;
    dos_call(crt, r);
}

}  // namespace crt
