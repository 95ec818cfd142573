// Method 2: an external cone in a V-block on a sine bar whose rollers are 100 mm apart.
#include "console/colours.h"
#include "console/screen_frame.h"
#include "platform/crt/screen_output.h"
#include "taperbench/cone_methods.h"
#include "taperbench/texts.h"

namespace taperbench {

namespace {

constexpr TextPlace TITLE_AT{13, 2};
constexpr TextPlace STACK_PROMPT_AT{5, 5};
constexpr TextPlace V_ANGLE_PROMPT_AT{5, 7};
constexpr TextPlace INCLINATION_AT{7, 10};
constexpr TextPlace ANGLE_AT{9, 12};
constexpr TextPlace DMS_AT{9, 13};
constexpr TextPlace TAPER_AT{17, 15};
constexpr int TAPER_DECIMALS = 3;

void write_inclination(CalculatorState& state, const SineBarInclination& i) {
    write_at(state, INCLINATION_AT, SINE_BAR_INCLINATION);
    // A number with four decimals is already longer than RESULT_WIDTH, so no padding comes between
    // the label and the value.
    write_real(state, i.inclination_degrees, RESULT_WIDTH, ANGLE_DECIMALS);
    crt::write_text(state.crt, SINE_BAR_INCLINATION_UNIT);
}

void write_cone(CalculatorState& state, const SineBarCone& c) {
    write_at(state, ANGLE_AT, SINE_BAR_ANGLE);
    write_real(state, c.cone_angle_degrees, RESULT_WIDTH, ANGLE_DECIMALS);
    crt::write_text(state.crt, SINE_BAR_ANGLE_UNIT);
    write_at(state, DMS_AT, SINE_BAR_DMS);
    write_whole_dms(state, c.cone_angle_degrees, c.dms, MINUTES_MN, SECONDS_WITH_STOP);
    write_at(state, TAPER_AT, SINE_BAR_TAPER);
    write_real(state, c.taper_percent, RESULT_WIDTH, TAPER_DECIMALS);
    crt::write_text(state.crt, SINE_BAR_TAPER_UNIT);
}

}  // namespace

// Gives the tilt of the bar from the stack, and keeps the V angle in radians beside it because
// compute_sine_bar_cone needs both.
SineBarInclination compute_sine_bar_inclination(crt::RealArithmetic& real, Real gauge_stack,
                                                Real v_angle) {
    SineBarInclination i;
    i.v_angle_radians = real.divide(real.multiply(v_angle, crt::PI), DEGREES_PER_HALF_TURN);
    // The arc sine of the stack over the roller centres, through the arc tangent.
    const Real x = real.divide(gauge_stack, SINE_BAR_CENTRES);
    // For a 50 mm stack x is 0.5 and the root about 0.8660; the arc tangent of 0.5 / 0.8660 is
    // 0.5236 radians, or 30 degrees. The stack has to stay below 100: at 100 the root is 0 and
    // becomes the divisor, and above it the square root gets a negative argument.
    const Real root = real.square_root(real.subtract(1, real.multiply(x, x)));
    i.inclination = real.arc_tangent(real.divide(x, root));
    i.inclination_degrees = to_degrees(real, i.inclination);
    return i;
}

// Half the cone angle is the arc tangent of sin(i) x sin(V/2) over 1 + cos(i) x sin(V/2), where i
// is the inclination and V the V angle. With i = 30 and V = 90 degrees that is 0.35355 / 1.61237 =
// 0.21928, so the half angle is about 12.368 degrees and the cone angle 24.736.
SineBarCone compute_sine_bar_cone(crt::RealArithmetic& real, const SineBarInclination& i) {
    SineBarCone c;
    const Real half_v_sine = real.sine(real.divide(i.v_angle_radians, 2));
    const Real denominator = real.add(real.multiply(real.cosine(i.inclination), half_v_sine), 1);
    const Real half_v_sine_again = real.sine(real.divide(i.v_angle_radians, 2));
    const Real numerator = real.multiply(real.sine(i.inclination), half_v_sine_again);
    c.cone_angle = real.multiply(2, real.arc_tangent(real.divide(numerator, denominator)));
    c.cone_angle_degrees = to_degrees(real, c.cone_angle);
    c.dms = split_dms(real, c.cone_angle_degrees);
    // The taper is twice the tangent of the half angle, in per cent, with the tangent formed as
    // sine over cosine. The 24.736 degrees above give 2 x 0.21928 x 100, about 43.855.
    const Real half_cosine = real.cosine(real.divide(c.cone_angle, 2));
    const Real half_sine = real.sine(real.divide(c.cone_angle, 2));
    c.taper_percent =
        real.multiply(real.multiply(real.divide(half_sine, half_cosine), 2), PER_CENT);
    return c;
}

void run_sine_bar_method(CalculatorState& state) {
    do {
        console::clear_work_window(state.crt);
        write_at(state, TITLE_AT, SINE_BAR_TITLE);
        const Real gauge_stack = read_after(state, STACK_PROMPT_AT, SINE_BAR_STACK);
        const Real v_angle = read_after(state, V_ANGLE_PROMPT_AT, SINE_BAR_V_ANGLE);
        const SineBarInclination inclination =
            compute_sine_bar_inclination(state.crt.real, gauge_stack, v_angle);
        // Set only once both numbers are read, so the results and the closing question after them
        // are written on this background.
        crt::set_text_background(state.crt, console::COLOUR_BROWN);
        write_inclination(state, inclination);
        // The cone is computed after the inclination is on the screen, so an arithmetic error in
        // this second part stops the program with the inclination already shown.
        write_cone(state, compute_sine_bar_cone(state.crt.real, inclination));
    } while (ask_another_calculation(state));
}

}  // namespace taperbench
