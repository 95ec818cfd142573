// Method 3: an external cone measured over two pins of the same diameter at two places that a
// gauge-block stack sets apart.
#include "console/colours.h"
#include "console/screen_frame.h"
#include "platform/crt/screen_output.h"
#include "taperbench/cone_methods.h"
#include "taperbench/texts.h"

namespace taperbench {

namespace {

constexpr TextPlace TITLE_AT{10, 2};
constexpr TextPlace STACK_PROMPT_AT{5, 5};
constexpr TextPlace LARGER_PROMPT_AT{5, 7};
constexpr TextPlace SMALLER_PROMPT_AT{5, 9};
constexpr TextPlace TAPER_AT{10, 12};
constexpr TextPlace ANGLE_AT{10, 14};
constexpr TextPlace DMS_AT{10, 15};
constexpr int TAPER_DECIMALS = 3;
constexpr Real TAPER_PER_HALF_ANGLE_TANGENT = 200;  // per cent taper / 200 = tan(half angle)

// The taper stands above the angle here, in the order in which compute_two_pin finds them; the
// other two methods show it last.
void write_two_pin_results(CalculatorState& state, const TwoPinResult& r) {
    write_at(state, TAPER_AT, TWO_PIN_TAPER);
    write_real(state, r.taper_percent, RESULT_WIDTH, TAPER_DECIMALS);
    crt::write_text(state.crt, TWO_PIN_TAPER_UNIT);
    write_at(state, ANGLE_AT, TWO_PIN_ANGLE);
    write_real(state, r.cone_angle_degrees, RESULT_WIDTH, ANGLE_DECIMALS);
    crt::write_text(state.crt, TWO_PIN_ANGLE_UNIT);
    write_at(state, DMS_AT, TWO_PIN_DMS);
    write_whole_dms(state, r.cone_angle_degrees, r.dms, MINUTES_MN, SECONDS_SHORT);
}

}  // namespace

// The pins have the same diameter, so their share cancels in the difference of the readings and
// the pin size is never asked for. Readings 32.5 and 30 over a stack of 50 give 2.5 x 100 / 50 = 5
// per cent. The stack is the divisor and must not be 0.
TwoPinResult compute_two_pin(crt::RealArithmetic& real, const TwoPinMeasurements& m) {
    TwoPinResult r;
    const Real difference = real.subtract(m.larger_reading, m.smaller_reading);
    r.taper_percent = real.divide(real.multiply(difference, PER_CENT), m.gauge_stack);
    // The taper counts the change over the whole diameter and in hundredths, so 200 takes out both
    // the 2 and the 100. For 5 per cent the tangent is 0.025, the half angle 1.4321 degrees and
    // the cone angle 2.8642, shown as 2 degrees, 51 minutes and 51 seconds.
    const Real half_angle =
        real.arc_tangent(real.divide(r.taper_percent, TAPER_PER_HALF_ANGLE_TANGENT));
    r.cone_angle = real.multiply(half_angle, 2);
    r.cone_angle_degrees = to_degrees(real, r.cone_angle);
    r.dms = split_dms(real, r.cone_angle_degrees);
    return r;
}

void run_two_pin_method(CalculatorState& state) {
    do {
        console::clear_work_window(state.crt);
        write_at(state, TITLE_AT, TWO_PIN_TITLE);
        // Fresh on each turn of the loop, so no reading is carried over into the next calculation.
        TwoPinMeasurements m;
        m.gauge_stack = read_after(state, STACK_PROMPT_AT, TWO_PIN_STACK);
        m.larger_reading = read_after(state, LARGER_PROMPT_AT, TWO_PIN_LARGER);
        m.smaller_reading = read_after(state, SMALLER_PROMPT_AT, TWO_PIN_SMALLER);
        const TwoPinResult result = compute_two_pin(state.crt.real, m);
        crt::set_text_background(state.crt, console::COLOUR_BROWN);
        write_two_pin_results(state, result);
    } while (ask_another_calculation(state));
}

}  // namespace taperbench
