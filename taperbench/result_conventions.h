// What the three methods share: reading a measurement, writing a result, the angle
// conversions and the closing question.
#pragma once

#include <string_view>

#include "platform/crt/real.h"
#include "taperbench/calculator_state.h"

namespace taperbench {

constexpr Real DEGREES_PER_HALF_TURN = 180;

// A place in the work window, column and row from 1.
struct TextPlace {
    int column = 1, row = 1;
};

// The minutes and seconds of an angle in decimal degrees.
struct Dms {
    Real minutes = 0, seconds = 0;
};

// The next number typed at the cursor; a bad one stops the program with 106.
Real read_number(CalculatorState& state);
// The value at the cursor in the current colours, `decimals` after the point, right-aligned
// in `width`.
void write_real(CalculatorState& state, Real value, int width, int decimals);
// The cursor at its place in the work window, then the text.
void write_at(CalculatorState& state, TextPlace at, std::string_view text);
// The prompt at its place, then the number typed after it.
Real read_after(CalculatorState& state, TextPlace at, std::string_view prompt);

Real integer_part(crt::RealArithmetic& real, Real x);
// (radians x 180) / pi, the product first.
Real to_degrees(crt::RealArithmetic& real, Real radians);
Dms split_dms(crt::RealArithmetic& real, Real degrees);

// The whole degrees, minutes and seconds of an angle, each cut (not rounded) and written in
// width 2: degrees, " ° ", minutes, `minutes_label`, seconds, `seconds_label`.
void write_whole_dms(CalculatorState& state, Real degrees, const Dms& dms,
                     std::string_view minutes_label, std::string_view seconds_label);

// The closing question of every method; true when the method is to run again (any answer but
// "n" and "N"). The answer stays in state.answer.
bool ask_another_calculation(CalculatorState& state);

}  // namespace taperbench
