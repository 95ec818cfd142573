// The calculator's state for the whole run: the console library (window, colours, cursor and
// the real arithmetic) and the one-character answer that the menu and the methods share.
#pragma once

#include <cstdint>

#include "console/console_conventions.h"
#include "platform/crt/crt.h"

namespace taperbench {

using crt::Real;

struct CalculatorState {
    explicit CalculatorState(platform::Pc& pc) : crt(pc) {}

    crt::Crt crt;
    uint8_t answer = console::EMPTY_ANSWER;
};

}  // namespace taperbench
