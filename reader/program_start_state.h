// The reader's state for program starts: the fields that DOS reads lie in the reader's own
// variables block inside its image, where DOS load-and-execute can be pointed at them.
#pragma once

#include <cstdint>

#include "platform/machine/far_pointer.h"

namespace reader {

// Image offsets, in the variables block, of what DOS reads during a program start.
constexpr uint16_t EXEC_BLOCK_IMAGE_OFFSET = 0x0120;  // ExecParameterBlock, 14 bytes
constexpr uint16_t EXEC_NAME_IMAGE_OFFSET = 0x0130;   // exec_name, 13 bytes
constexpr uint16_t EXEC_NAME_BYTES = 13;

struct ProgramStartState {
    platform::FarPtr exec_path;     // exec_name, or the COMSPEC value
    uint8_t screen_before_run = 0;  // the record's screen byte, or SCREEN_AS_IS
};

}  // namespace reader
