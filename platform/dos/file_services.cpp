/*
 * Serves the INT 21h file-handle calls with host files. The handle in BX leads through the byte
 * table in the running program's PSP to an entry of the system file table, which holds the host
 * file, its position and its access code. Open fills a slot in both tables and close empties them
 * again. Read, write and seek share the position kept in the entry and do not use the host's own
 * file offset. Results go back in the registers through fail and succeed, with carry telling the
 * two apart.
 */
#include "platform/dos/file_services.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/dos_process.h"
#include "platform/dos/drive.h"
#include "platform/dos/program_loader.h"
#include "platform/machine/interrupts.h"
#include "platform/machine/machine_state.h"
#include "platform/machine/pc.h"
#include "platform/machine/process_services.h"

namespace platform {

namespace {

constexpr uint16_t HANDLE_COUNT = 20;  // the PSP's handle table
constexpr uint8_t UNUSED_HANDLE = 0xFF;
constexpr uint16_t PATH_MAX_BYTES = 128;
constexpr uint8_t ACCESS_MASK = 0x07;

std::array<OpenFile, SFT_ENTRIES>& system_file_table(Pc& pc) {
    return dos_process(pc).system_file_table;
}

// A handler can write "return fail(...)" and so leave with carry set and the error in AX in one
// statement.
void fail(Regs& r, uint16_t error) {
    r.carry = true;
    r.ax = error;
}

// Carry is cleared explicitly, so that a value left in the registers cannot read as a failure.
void succeed(Regs& r, uint16_t ax) {
    r.carry = false;
    r.ax = ax;
}

// Whatever is not listed becomes access denied. The write loop sorts out a lack of room through
// no_room before it asks here.
uint16_t dos_error_from_errno(int error) {
    switch (error) {
        case ENOENT:
            return DOS_ERROR_FILE_NOT_FOUND;
        case ENOTDIR:
            return DOS_ERROR_PATH_NOT_FOUND;
        case EMFILE:
        case ENFILE:
            return DOS_ERROR_TOO_MANY_FILES;
        case EROFS:
            return DOS_ERROR_WRITE_PROTECTED;
        case EIO:
            return DOS_ERROR_WRITE_FAULT;
        default:
            return DOS_ERROR_ACCESS_DENIED;
    }
}

// No room for more bytes: the disk is full, or so it is for this process (its quota, its
// file-size limit).
bool no_room(int error) {
    return error == ENOSPC || error == EDQUOT || error == EFBIG;
}

// The table has one byte per handle, so the number is added unscaled. Callers keep it below
// HANDLE_COUNT.
uint16_t handle_table_offset(uint16_t handle) {
    return static_cast<uint16_t>(psp::HANDLES + handle);
}

// The system file table entry behind a handle of the running program, or -1.
int table_entry(const Pc& pc, uint16_t handle) {
    if (handle >= HANDLE_COUNT) return -1;
    const uint8_t entry = pc.read8(pc.program().psp_segment, handle_table_offset(handle));
    // The byte lies in the program's own memory and can hold any value. The FFh of an unused slot
    // fails this test too, provided SFT_ENTRIES stays at or below 255.
    return entry < SFT_ENTRIES ? entry : -1;
}

std::string read_asciiz(const Pc& pc, uint16_t segment, uint16_t offset) {
    std::string text;
    // A name without its ending zero is cut after 128 bytes. The offset wraps inside the segment:
    // after FFFFh the next byte comes from 0000h.
    for (uint16_t i = 0; i < PATH_MAX_BYTES; ++i) {
        const uint8_t ch = pc.read8(segment, static_cast<uint16_t>(offset + i));
        if (ch == 0) break;
        text.push_back(static_cast<char>(ch));
    }
    return text;
}

// DOS's read-only attribute is the host file's missing owner write permission; it holds for
// every user, as the attribute does under DOS.
bool read_only(const std::string& host_path) {
    struct stat st {};
    // A file that stat cannot reach counts as not read-only, which leaves the later open to report
    // the error.
    return stat(host_path.c_str(), &st) == 0 && (st.st_mode & S_IWUSR) == 0;
}

int host_open_flags(uint8_t access) {
    switch (access) {
        case ACCESS_WRITE:
            return O_WRONLY;
        case ACCESS_READ_WRITE:
            return O_RDWR;
        default:
            return O_RDONLY;
    }
}

// A character goes out twice: to the machine's screen through the video interrupt, and to the
// host. For "A" the call gets AX = 0E41h.
void console_output(Pc& pc, uint8_t ch) {
    Regs r;
    r.ax = static_cast<uint16_t>(0x0E00 | ch);  // INT 10h AH=0Eh
    pc.intr(INT_VIDEO, r);
    pc.services().host_output(ch);
}

}  // namespace

void dos_open_file(Pc& pc, Regs& r) {
    // AL = 42h gives access 2, read and write. The codes 3 to 7 are refused.
    const uint8_t access = r.al() & ACCESS_MASK;
    if (access > ACCESS_READ_WRITE) return fail(r, DOS_ERROR_INVALID_ACCESS);
    const ResolvedPath path =
        resolve_dos_file(pc.state().config.drive_root, "", read_asciiz(pc, r.ds, r.dx));
    if (path.error) return fail(r, path.error);
    if (access != ACCESS_READ && read_only(path.host_path)) {
        return fail(r, DOS_ERROR_ACCESS_DENIED);
    }
    const uint16_t psp = pc.program().psp_segment;
    uint16_t handle = 0;
    // The lowest free handle is taken, then the lowest free entry from SFT_FIRST_FILE up, so the
    // device entries are never handed out. Both are found before the host file is opened: a full
    // table then costs no descriptor.
    while (handle < HANDLE_COUNT && pc.read8(psp, handle_table_offset(handle)) != UNUSED_HANDLE)
        ++handle;
    auto& table = system_file_table(pc);
    uint8_t entry = SFT_FIRST_FILE;
    while (entry < SFT_ENTRIES && table[entry].host.is_open())
        ++entry;
    if (handle == HANDLE_COUNT || entry == SFT_ENTRIES) return fail(r, DOS_ERROR_TOO_MANY_FILES);
    // Without waiting: a FIFO opened for writing would wait for a reader. A FIFO is no file
    // that DOS can seek in; devices (a link to one) are taken as files.
    HostFile host(::open(path.host_path.c_str(),
                         host_open_flags(access) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    // ENXIO is the host's answer to a write-only open, without waiting, of a FIFO that has no
    // reader.
    if (!host.is_open())
        return fail(r, errno == ENXIO ? DOS_ERROR_ACCESS_DENIED : dos_error_from_errno(errno));
    struct stat st {};
    // The open descriptor is examined, not the name, so the answer concerns the very file that was
    // opened. On failure the local HostFile closes it.
    if (fstat(host.fd(), &st) != 0 || S_ISFIFO(st.st_mode) || S_ISDIR(st.st_mode))
        return fail(r, DOS_ERROR_ACCESS_DENIED);
    // Not waiting was wanted for the open alone. Left set, it could make a read from a device fail
    // instead of waiting for data.
    fcntl(host.fd(), F_SETFL, fcntl(host.fd(), F_GETFL) & ~O_NONBLOCK);
    // The tables change last, after the checks, so a failed open leaves them as they were. The
    // move makes the entry the owner of the descriptor.
    table[entry] = OpenFile{std::move(host), 0, access};
    pc.write8(psp, handle_table_offset(handle), entry);
    succeed(r, handle);
}

void dos_close_file(Pc& pc, Regs& r) {
    const int entry = table_entry(pc, r.bx);
    if (entry < 0) return fail(r, DOS_ERROR_INVALID_HANDLE);
    pc.write8(pc.program().psp_segment, handle_table_offset(r.bx), UNUSED_HANDLE);
    // Assigning an empty OpenFile closes the host descriptor. The device entries stay, because
    // several standard handles share them.
    if (entry >= SFT_FIRST_FILE) system_file_table(pc)[entry] = OpenFile{};
    succeed(r, r.ax);
}

void dos_read_file(Pc& pc, Regs& r) {
    const int entry = table_entry(pc, r.bx);
    if (entry < 0) return fail(r, DOS_ERROR_INVALID_HANDLE);
    if (entry < SFT_FIRST_FILE) return succeed(r, 0);  // the devices give nothing to read here
    OpenFile& file = system_file_table(pc)[entry];
    // The number can be in range and still name an entry with no open file.
    if (!file.host.is_open()) return fail(r, DOS_ERROR_INVALID_HANDLE);
    if (file.access == ACCESS_WRITE) return fail(r, DOS_ERROR_ACCESS_DENIED);
    std::vector<uint8_t> bytes(r.cx);
    // At or past the end of the file this gives 0, and the call succeeds with AX = 0, DOS's sign
    // for the end. Only the bytes read are copied, so the rest of the program's buffer keeps its
    // contents.
    const ssize_t got = ::pread(file.host.fd(), bytes.data(), bytes.size(), file.position);
    if (got < 0) return fail(r, DOS_ERROR_READ_FAULT);
    pc.copy_in(FarPtr{r.dx, r.ds}, bytes.data(), static_cast<uint32_t>(got));
    file.position += static_cast<uint32_t>(got);
    succeed(r, static_cast<uint16_t>(got));
}

// CX = 0 cuts the file at the file pointer. A full disk writes what fits and reports the
// shorter count without an error, as DOS does.
void dos_write_file(Pc& pc, Regs& r) {
    const int entry = table_entry(pc, r.bx);
    if (entry < 0) return fail(r, DOS_ERROR_INVALID_HANDLE);
    std::vector<uint8_t> bytes(r.cx);
    pc.copy_out(bytes.data(), FarPtr{r.dx, r.ds}, r.cx);
    if (entry == SFT_CON) {
        for (uint8_t ch : bytes)
            console_output(pc, ch);
        return succeed(r, r.cx);
    }
    // AUX and PRN take the bytes without passing them on, and report the full count.
    if (entry == SFT_AUX || entry == SFT_PRN) return succeed(r, r.cx);
    OpenFile& file = system_file_table(pc)[entry];
    if (!file.host.is_open()) return fail(r, DOS_ERROR_INVALID_HANDLE);
    if (file.access == ACCESS_READ) return fail(r, DOS_ERROR_ACCESS_DENIED);
    if (bytes.empty()) {
        // A pointer past the end lengthens the file instead: 100 bytes with the pointer at 300
        // become 300, the new part zero.
        if (::ftruncate(file.host.fd(), file.position) != 0)
            return fail(r, dos_error_from_errno(errno));
        return succeed(r, 0);
    }
    size_t written = 0;
    // The host may take fewer bytes than asked, so the loop goes on from where it stopped. If 600
    // of 1000 bytes fit, the first pwrite gives 600, the next finds no room, and AX returns 600.
    while (written < bytes.size()) {
        const ssize_t n =
            ::pwrite(file.host.fd(), bytes.data() + written, bytes.size() - written, file.position);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && !no_room(errno)) return fail(r, dos_error_from_errno(errno));
        if (n <= 0) break;
        written += static_cast<size_t>(n);
        file.position += static_cast<uint32_t>(n);
    }
    succeed(r, static_cast<uint16_t>(written));
}

void dos_move_file_pointer(Pc& pc, Regs& r) {
    const int entry = table_entry(pc, r.bx);
    if (entry < 0) return fail(r, DOS_ERROR_INVALID_HANDLE);
    if (r.al() > SEEK_FROM_END) return fail(r, DOS_ERROR_FUNCTION);
    if (entry < SFT_FIRST_FILE) {
        r.dx = 0;
        return succeed(r, 0);
    }
    OpenFile& file = system_file_table(pc)[entry];
    if (!file.host.is_open()) return fail(r, DOS_ERROR_INVALID_HANDLE);
    // CX:DX is signed: FFFFh:FFF6h is -10, which from the end of a 100-byte file gives 90. The sum
    // is made in 64 bits so that it cannot wrap before the range check.
    const int64_t offset = static_cast<int32_t>((uint32_t{r.cx} << 16) | r.dx);
    int64_t base = 0;
    if (r.al() == SEEK_FROM_CURRENT) base = file.position;
    if (r.al() == SEEK_FROM_END) {
        struct stat st {};
        if (fstat(file.host.fd(), &st) != 0) return fail(r, DOS_ERROR_SEEK);
        base = st.st_size;
    }
    const int64_t position = base + offset;
    // A refused position leaves the pointer where it was. One past the end of the file is
    // accepted.
    if (position < 0 || position > INT32_MAX) return fail(r, DOS_ERROR_SEEK);
    file.position = static_cast<uint32_t>(position);
    r.dx = static_cast<uint16_t>(file.position >> 16);
    succeed(r, static_cast<uint16_t>(file.position));
}

}  // namespace platform
