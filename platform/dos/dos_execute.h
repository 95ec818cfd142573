// INT 21h AX=4B00h, DOS load-and-execute: the program file found on drive C:, its kind telling
// what runs it, the parameter block's command tail, FCBs and environment copied into a PSP of
// its own, its image loaded, then the host asked to run it; its exit code comes back and its
// memory is freed.
#pragma once

#include "platform/machine/regs.h"

namespace platform {

class Pc;

// DS:DX the program's ASCIIZ name, ES:BX the parameter block (environment segment, then far
// pointers to the command tail and the two FCBs). Carry and AX the DOS error when refused.
void dos_execute(Pc& pc, Regs& regs);

// The name that stands for the command interpreter when no such file is on the drive: the host
// shell runs in its place.
constexpr const char* BUILTIN_INTERPRETER = "C:\\COMMAND.COM";

}  // namespace platform
