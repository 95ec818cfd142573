// Number formatting as Write(value:width) and Write(value:width:decimals) do it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/crt/real.h"

namespace crt {

constexpr int REAL_SIGNIFICANT_DIGITS = 12;
constexpr int REAL_DECIMALS_MAX = 11;

// The value's first 12 significant digits rounded at the `decimals`-th place after the point
// (0 to 11; 5 and above rounds the magnitude up), "-" before a negative value (also one that
// rounds to zero), "0" before the point below 1, no point with 0 decimals; blanks before it up
// to `width`, a longer text whole.
std::string format_real(Real value, int width, int decimals);

// The decimal digits with "-" before a negative value, blanks before them up to `width`.
std::string format_integer(int64_t value, int width);

}  // namespace crt
