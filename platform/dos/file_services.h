// INT 21h file handles: open, close, read, write and move the file pointer. A handle is a
// slot of the program's handle table (PSP offset 18h), which names an entry of DOS's system
// file table: entries 0 to 2 are the devices AUX, CON and PRN, the others open files of drive C:.
#pragma once

#include <cstdint>

#include "platform/machine/regs.h"

namespace platform {

class Pc;

void dos_open_file(Pc& pc, Regs& regs);   // AH=3Dh: DS:DX ASCIIZ name, AL access -> AX handle
void dos_close_file(Pc& pc, Regs& regs);  // AH=3Eh: BX handle
void dos_read_file(Pc& pc, Regs& regs);   // AH=3Fh: BX handle, CX bytes to DS:DX -> AX bytes read
void dos_write_file(Pc& pc, Regs& regs);  // AH=40h: BX handle, CX bytes from DS:DX -> AX written
void dos_move_file_pointer(Pc& pc, Regs& regs);  // AH=42h: BX, AL origin, CX:DX offset -> DX:AX

// Access codes of AH=3Dh (AL bits 0-2; the sharing bits above are not looked at).
constexpr uint8_t ACCESS_READ = 0;
constexpr uint8_t ACCESS_WRITE = 1;
constexpr uint8_t ACCESS_READ_WRITE = 2;

// Origins of AH=42h.
constexpr uint8_t SEEK_FROM_START = 0;
constexpr uint8_t SEEK_FROM_CURRENT = 1;
constexpr uint8_t SEEK_FROM_END = 2;

constexpr uint16_t DOS_ERROR_INVALID_HANDLE = 0x06;
constexpr uint16_t DOS_ERROR_INVALID_ACCESS = 0x0C;
// Disk failures, which DOS reports in place of its critical-error question to the user.
constexpr uint16_t DOS_ERROR_WRITE_PROTECTED = 0x13;
constexpr uint16_t DOS_ERROR_DRIVE_NOT_READY = 0x15;
constexpr uint16_t DOS_ERROR_SEEK = 0x19;
constexpr uint16_t DOS_ERROR_WRITE_FAULT = 0x1D;
constexpr uint16_t DOS_ERROR_READ_FAULT = 0x1E;

}  // namespace platform
