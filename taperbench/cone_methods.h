// The three cone-checking methods: their formulas, each in the order of its operations (which
// decides the last digits and which error stops first), and their dialogues in the work window.
#pragma once

#include "platform/crt/real.h"
#include "taperbench/calculator_state.h"
#include "taperbench/result_conventions.h"

namespace taperbench {

constexpr int RESULT_WIDTH = 2;
constexpr int ANGLE_DECIMALS = 4;
constexpr Real PER_CENT = 100;

// Two balls in an internal cone.
struct TwoBallMeasurements {
    Real large_diameter = 0, small_diameter = 0, tops_distance = 0;
};
struct TwoBallResult {
    Real centre_distance = 0, half_angle_sine = 0, cone_angle = 0, cone_angle_degrees = 0;
    Real taper_percent = 0;
    Dms dms;
};
TwoBallResult compute_two_ball(crt::RealArithmetic& real, const TwoBallMeasurements& m);
void run_two_ball_method(CalculatorState& state);

// An external cone in a V-block on a sine bar.
constexpr Real SINE_BAR_CENTRES = 100;
struct SineBarInclination {
    Real v_angle_radians = 0, inclination = 0, inclination_degrees = 0;
};
struct SineBarCone {
    Real cone_angle = 0, cone_angle_degrees = 0, taper_percent = 0;
    Dms dms;
};
SineBarInclination compute_sine_bar_inclination(crt::RealArithmetic& real, Real gauge_stack,
                                                Real v_angle);
SineBarCone compute_sine_bar_cone(crt::RealArithmetic& real, const SineBarInclination& i);
void run_sine_bar_method(CalculatorState& state);

// An external cone measured over two pins.
struct TwoPinMeasurements {
    Real gauge_stack = 0, larger_reading = 0, smaller_reading = 0;
};
struct TwoPinResult {
    Real taper_percent = 0, cone_angle = 0, cone_angle_degrees = 0;
    Dms dms;
};
TwoPinResult compute_two_pin(crt::RealArithmetic& real, const TwoPinMeasurements& m);
void run_two_pin_method(CalculatorState& state);

}  // namespace taperbench
