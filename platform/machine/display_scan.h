// The front end draws from the display state while the running program writes it, without a
// lock, as a CRT scans the memory that the CPU is writing (machine_state.h). Functions that
// read so are marked, and the thread sanitizer leaves their reads out.
#pragma once

#define DISPLAY_SCAN __attribute__((no_sanitize("thread")))
