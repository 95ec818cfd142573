/*
 * Reads numbers, places texts and writes angles for the three methods, and turns radians into
 * degrees, minutes and seconds. Results pass through to_degrees, then split_dms, then
 * write_whole_dms, with fractions kept until the last step. The arithmetic goes through
 * RealArithmetic calls instead of plain operators, so their order is part of the result.
 */
#include "taperbench/result_conventions.h"

#include "console/console_conventions.h"
#include "platform/crt/real_input.h"
#include "platform/crt/screen_output.h"
#include "taperbench/texts.h"

namespace taperbench {

namespace {
constexpr Real MINUTES_PER_DEGREE = 60, SECONDS_PER_MINUTE = 60;
constexpr int WHOLE_PART_WIDTH = 2;
constexpr TextPlace QUESTION_AT{14, 17};
}  // namespace

Real read_number(CalculatorState& state) {
    return crt::read_real_line(state.crt);
}

void write_real(CalculatorState& state, Real value, int width, int decimals) {
    crt::write_real(state.crt, value, width, decimals);
}

void write_at(CalculatorState& state, TextPlace at, std::string_view text) {
    crt::goto_xy(state.crt, at.column, at.row);
    crt::write_text(state.crt, text);
}

Real read_after(CalculatorState& state, TextPlace at, std::string_view prompt) {
    write_at(state, at, prompt);
    return read_number(state);
}

Real integer_part(crt::RealArithmetic& real, Real x) {
    return real.integer_part(x);
}

Real to_degrees(crt::RealArithmetic& real, Real radians) {
    return real.divide(real.multiply(radians, DEGREES_PER_HALF_TURN), crt::PI);
}

Dms split_dms(crt::RealArithmetic& real, Real degrees) {
    Dms d;
    d.minutes =
        real.multiply(real.subtract(degrees, integer_part(real, degrees)), MINUTES_PER_DEGREE);
    d.seconds =
        real.multiply(real.subtract(d.minutes, integer_part(real, d.minutes)), SECONDS_PER_MINUTE);
    return d;
}

// The parts are cut here and nowhere earlier, so 12.3456 degrees shows 12, 20 and 44. Nothing
// carries over: 59.9 seconds shows as 59 and leaves the minutes alone.
void write_whole_dms(CalculatorState& state, Real degrees, const Dms& dms,
                     std::string_view minutes_label, std::string_view seconds_label) {
    crt::RealArithmetic& real = state.crt.real;
    write_real(state, integer_part(real, degrees), WHOLE_PART_WIDTH, 0);
    crt::write_text(state.crt, DEGREE_SIGN);
    write_real(state, integer_part(real, dms.minutes), WHOLE_PART_WIDTH, 0);
    crt::write_text(state.crt, minutes_label);
    write_real(state, integer_part(real, dms.seconds), WHOLE_PART_WIDTH, 0);
    crt::write_text(state.crt, seconds_label);
}

bool ask_another_calculation(CalculatorState& state) {
    write_at(state, QUESTION_AT, ANOTHER_CALCULATION);
    state.answer = console::read_answer(state.crt);
    return state.answer != 'n' && state.answer != 'N';
}

}  // namespace taperbench
