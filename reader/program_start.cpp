// Program starts are not made yet: the press comes back at once.
#include "reader/program_start.h"

namespace reader {

void run_program(ReaderState&, uint16_t) {}

}  // namespace reader
