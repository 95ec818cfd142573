// Method 1: an internal cone checked with two balls of different diameters.
#include "console/colours.h"
#include "console/screen_frame.h"
#include "platform/crt/screen_output.h"
#include "taperbench/cone_methods.h"
#include "taperbench/texts.h"

namespace taperbench {

namespace {

constexpr TextPlace TITLE_AT{5, 2};
constexpr TextPlace LARGE_PROMPT_AT{5, 4};
constexpr TextPlace SMALL_PROMPT_AT{5, 6};
constexpr TextPlace TOPS_PROMPT_AT{5, 8};
constexpr TextPlace ANGLE_AT{10, 11};
constexpr TextPlace DMS_AT{10, 12};
constexpr TextPlace TAPER_AT{12, 14};
constexpr int TAPER_DECIMALS = 4;

// The angle is shown twice, in decimal degrees rounded to four places and in whole degrees,
// minutes and seconds that are cut, so the two forms can differ slightly in their last digits.
void write_two_ball_results(CalculatorState& state, const TwoBallResult& r) {
    write_at(state, ANGLE_AT, TWO_BALL_ANGLE);
    write_real(state, r.cone_angle_degrees, RESULT_WIDTH, ANGLE_DECIMALS);
    crt::write_text(state.crt, TWO_BALL_ANGLE_UNIT);
    write_at(state, DMS_AT, TWO_BALL_DMS);
    write_whole_dms(state, r.cone_angle_degrees, r.dms, MINUTES_MIN, SECONDS_WITH_STOP);
    write_at(state, TAPER_AT, TWO_BALL_TAPER);
    write_real(state, r.taper_percent, RESULT_WIDTH, TAPER_DECIMALS);
    crt::write_text(state.crt, TWO_BALL_TAPER_UNIT);
}

}  // namespace

// The sine of the half angle is the difference of the radii over the distance between the ball
// centres. Diameters 20 and 10 with 30 between the tops give a centre distance of 5 + 30 - 10 = 25
// and a sine of 10 / 50 = 0.2.
TwoBallResult compute_two_ball(crt::RealArithmetic& real, const TwoBallMeasurements& m) {
    TwoBallResult r;
    const Real large_radius = real.divide(m.large_diameter, 2);
    const Real small_radius = real.divide(m.small_diameter, 2);
    r.centre_distance = real.subtract(real.add(small_radius, m.tops_distance), large_radius);
    // Doubled because the difference above it in the fraction is one of diameters, not of radii.
    const Real twice_centre_distance = real.multiply(2, r.centre_distance);
    const Real diameters_difference = real.subtract(m.large_diameter, m.small_diameter);
    // Equal diameters give 0, and so a cone angle and a taper of 0. The result has to stay between
    // -1 and 1, or the square root below gets a negative argument.
    r.half_angle_sine = real.divide(diameters_difference, twice_centre_distance);
    // Twice the arc sine, through the arc tangent.
    const Real cosine_of_half = real.square_root(real.subtract(1, real.square(r.half_angle_sine)));
    // For a sine of 0.2 the cosine is 0.9798 and the quotient 0.2041; twice its arc tangent is
    // 0.4027 radians, which is 23.0739 degrees.
    r.cone_angle =
        real.multiply(2, real.arc_tangent(real.divide(r.half_angle_sine, cosine_of_half)));
    r.cone_angle_degrees = to_degrees(real, r.cone_angle);
    // The taper is twice the tangent of the half angle, in per cent: 2 x 0.2041 x 100 gives 40.825
    // for the same cone.
    const Real half_cosine = real.cosine(real.divide(r.cone_angle, 2));
    const Real half_sine = real.sine(real.divide(r.cone_angle, 2));
    r.taper_percent =
        real.multiply(real.multiply(real.divide(half_sine, half_cosine), 2), PER_CENT);
    r.dms = split_dms(real, r.cone_angle_degrees);
    return r;
}

void run_two_ball_method(CalculatorState& state) {
    do {
        console::clear_work_window(state.crt);
        write_at(state, TITLE_AT, TWO_BALL_TITLE);
        TwoBallMeasurements m;
        m.large_diameter = read_after(state, LARGE_PROMPT_AT, TWO_BALL_LARGE);
        m.small_diameter = read_after(state, SMALL_PROMPT_AT, TWO_BALL_SMALL);
        m.tops_distance = read_after(state, TOPS_PROMPT_AT, TWO_BALL_TOPS);
        // Everything is computed before the first result is written, so an arithmetic error stops
        // the program with only the title and the prompts on the screen.
        const TwoBallResult result = compute_two_ball(state.crt.real, m);
        crt::set_text_background(state.crt, console::COLOUR_BROWN);
        write_two_ball_results(state, result);
    } while (ask_another_calculation(state));
}

}  // namespace taperbench
