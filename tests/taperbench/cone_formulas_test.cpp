// The three methods' formulas against hand-computed values, shown as the result screens write
// them, and the run-time errors that impossible measurements give.
#include <gtest/gtest.h>

#include <string>

#include "platform/crt/real_format.h"
#include "platform/crt/runtime_error.h"
#include "taperbench/cone_methods.h"
#include "taperbench/result_conventions.h"

namespace taperbench_test {
namespace {

using crt::Real;
using crt::RealArithmetic;
using taperbench::Dms;

// The width of 2 is a minimum: 5 gets a leading blank, while -44 or 23.0739 takes the room it
// needs.
std::string shown(Real value, int decimals) {
    return crt::format_real(value, 2, decimals);
}

// Whole degrees, minutes and seconds as the result lines write them, "|" between them.
std::string whole_parts(RealArithmetic& real, Real degrees, const Dms& dms) {
    // The parts are cut before formatting, since formatting 59.99 with 0 decimals could otherwise
    // show 60.
    return shown(real.integer_part(degrees), 0) + "|" + shown(real.integer_part(dms.minutes), 0) +
           "|" + shown(real.integer_part(dms.seconds), 0);
}

// Minutes keep their fraction, from which the seconds are taken: 5.125 degrees leaves 0.125 * 60 =
// 7.5 minutes, and 0.5 * 60 = 30 seconds. A negative angle carries its sign into the minutes too,
// so -1.5 gives -1 and -30.
TEST(Conventions, DegreesMinutesAndSeconds) {
    RealArithmetic real;
    EXPECT_DOUBLE_EQ(taperbench::to_degrees(real, crt::PI), 180);
    EXPECT_DOUBLE_EQ(taperbench::to_degrees(real, crt::PI / 4), 45);
    const struct {
        Real degrees, minutes, seconds;
        const char* shown;
    } cases[] = {
        {5.5, 30, 0, " 5|30| 0"},
        {5.125, 7.5, 30, " 5| 7|30"},
        {-1.5, -30, 0, "-1|-30| 0"},
        {0, 0, 0, " 0| 0| 0"},
    };
    for (const auto& c : cases) {
        const Dms d = taperbench::split_dms(real, c.degrees);
        EXPECT_DOUBLE_EQ(d.minutes, c.minutes) << c.degrees;
        // An absolute tolerance is needed because the seconds carry the rounding of two
        // subtractions and multiplications, and some expected values are 0.
        EXPECT_NEAR(d.seconds, c.seconds, 1e-9) << c.degrees;
        EXPECT_EQ(whole_parts(real, c.degrees, d), c.shown) << c.degrees;
    }
    // Each part is cut, never rounded.
    const Dms almost_one = taperbench::split_dms(real, 0.999999);
    // 0.999999 degrees is 59.99994 minutes, and the remaining 0.99994 minutes is 59.9964 seconds;
    // rounding would show 60 in both places.
    EXPECT_EQ(whole_parts(real, 0.999999, almost_one), " 0|59|59");
    EXPECT_EQ(real.fault(), 0);
}

// The first row by hand: the centres are 30 + 10/2 - 20/2 = 25 apart, the sine of the half angle
// is (20 - 10) / (2 * 25) = 0.2, the cone angle is twice its arcsine, 23.0739, and the taper is
// 200 times the half angle's tangent, 40.8248. Swapping the balls, as in the third row, only turns
// the signs of the sine, angle and taper.
TEST(TwoBallMethod, AngleDmsAndTaper) {
    const struct {
        Real large, small, tops, centre_distance, sine;
        const char *angle, *parts, *taper;
    } cases[] = {
        {20, 10, 30, 25, 0.2, "23.0739", "23| 4|26", "40.8248"},
        {25, 15, 40, 35, 10.0 / 70, "16.4264", "16|25|35", "28.8675"},
        {10, 20, 30, 35, -10.0 / 70, "-16.4264", "-16|-25|-35", "-28.8675"},
        {10, 10, 7, 7, 0, "0.0000", " 0| 0| 0", "0.0000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.large << " " << c.small << " " << c.tops);
        // A new arithmetic object for each row keeps a fault in one row from showing up in the
        // next.
        RealArithmetic real;
        const taperbench::TwoBallResult r =
            taperbench::compute_two_ball(real, {c.large, c.small, c.tops});
        EXPECT_EQ(real.fault(), 0);
        EXPECT_DOUBLE_EQ(r.centre_distance, c.centre_distance);
        EXPECT_NEAR(r.half_angle_sine, c.sine, 1e-15);
        EXPECT_EQ(shown(r.cone_angle_degrees, 4), c.angle);
        EXPECT_EQ(whole_parts(real, r.cone_angle_degrees, r.dms), c.parts);
        EXPECT_EQ(shown(r.taper_percent, 4), c.taper);
    }
}

// The stack over 100 is the sine of the inclination, so 50 gives 30 degrees. With s the sine of
// half the V angle, the tangent of the half cone angle is s * sin(i) / (1 + s * cos(i)): for 50
// and 90 that is 0.35355 / 1.61237 = 0.21927, hence 24.7356 degrees and a taper of 43.855. A V
// angle of 0 makes s 0, so the cone is 0 whatever the inclination.
TEST(SineBarMethod, InclinationAngleDmsAndTaper) {
    const struct {
        Real gauge_stack, v_angle;
        const char *inclination, *angle, *parts, *taper;
    } cases[] = {
        {50, 90, "30.0000", "24.7356", "24|44| 8", "43.855"},
        {10, 90, "5.7392", "4.7537", " 4|45|13", "8.302"},
        {12.5, 90, "7.1808", "5.9472", " 5|56|49", "10.389"},
        {30, 120, "17.4576", "16.1945", "16|11|40", "28.454"},
        {0, 90, "0.0000", "0.0000", " 0| 0| 0", "0.000"},
        {-50, 90, "-30.0000", "-24.7356", "-24|-44|-8", "-43.855"},
        {40, 0, "23.5782", "0.0000", " 0| 0| 0", "0.000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.gauge_stack << " " << c.v_angle);
        RealArithmetic real;
        const taperbench::SineBarInclination i =
            taperbench::compute_sine_bar_inclination(real, c.gauge_stack, c.v_angle);
        // The second step works from the first step's result alone, so the stack and V angle are
        // not passed again.
        const taperbench::SineBarCone cone = taperbench::compute_sine_bar_cone(real, i);
        EXPECT_EQ(real.fault(), 0);
        EXPECT_EQ(shown(i.inclination_degrees, 4), c.inclination);
        EXPECT_EQ(shown(cone.cone_angle_degrees, 4), c.angle);
        EXPECT_EQ(whole_parts(real, cone.cone_angle_degrees, cone.dms), c.parts);
        EXPECT_EQ(shown(cone.taper_percent, 3), c.taper);
    }
}

// The taper is the difference of the readings over the stack, in percent: (30 - 25) / 50 gives 10.
// The angle is twice the arctangent of half that ratio, 2 * atan(0.05) = 5.7248 degrees. Swapped
// readings or a negative stack turn the sign of both.
TEST(TwoPinMethod, TaperAngleAndDms) {
    const struct {
        Real gauge_stack, larger, smaller;
        const char *taper, *angle, *parts;
    } cases[] = {
        {50, 30, 25, "10.000", "5.7248", " 5|43|29"},
        {100, 20.5, 20, "0.500", "0.2865", " 0|17|11"},
        {25, 10.02, 10, "0.080", "0.0458", " 0| 2|45"},
        {50, 20, 20, "0.000", "0.0000", " 0| 0| 0"},
        {50, 25, 30, "-10.000", "-5.7248", "-5|-43|-29"},
        {-50, 30, 25, "-10.000", "-5.7248", "-5|-43|-29"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.gauge_stack << " " << c.larger << " " << c.smaller);
        RealArithmetic real;
        const taperbench::TwoPinResult r =
            taperbench::compute_two_pin(real, {c.gauge_stack, c.larger, c.smaller});
        EXPECT_EQ(real.fault(), 0);
        EXPECT_EQ(shown(r.taper_percent, 3), c.taper);
        EXPECT_EQ(shown(r.cone_angle_degrees, 4), c.angle);
        EXPECT_EQ(whole_parts(real, r.cone_angle_degrees, r.dms), c.parts);
    }
}

// Impossible measurements: the first failing operation names the error.
TEST(ConeMethods, ImpossibleMeasurementsGiveTheirErrors) {
    // The lambdas capture nothing, which lets them convert to plain function pointers. Each makes
    // its own arithmetic object and returns the fault left in it.
    struct ErrorCase {
        const char* what;
        int (*run)();
        int error;
    };
    const ErrorCase cases[] = {
        {"two balls, centre distance 0",
         [] {
             RealArithmetic r;
             // The centre distance is 5 + 5 - 10 = 0, so the sine cannot be formed.
             taperbench::compute_two_ball(r, {20, 10, 5});
             return r.fault();
         },
         crt::ERROR_DIVISION_BY_ZERO},
        {"two balls, equal diameters and no distance",
         [] {
             RealArithmetic r;
             // 0 / 0 is expected to report division by zero as well, not an invalid operation.
             taperbench::compute_two_ball(r, {10, 10, 0});
             return r.fault();
         },
         crt::ERROR_DIVISION_BY_ZERO},
        {"two balls, half-angle sine 1",
         [] {
             RealArithmetic r;
             // The distance of 5 equals the difference of the radii, so the sine is 1 and 1 -
             // sine² is 0 as a divisor.
             taperbench::compute_two_ball(r, {20, 10, 10});
             return r.fault();
         },
         crt::ERROR_DIVISION_BY_ZERO},
        {"two balls, half-angle sine -2",
         [] {
             RealArithmetic r;
             // The distance is 5 + 5 - 15 = -5 and the sine 10 / -5 = -2; 1 - 4 is negative and
             // has no real root.
             taperbench::compute_two_ball(r, {30, 10, 5});
             return r.fault();
         },
         crt::ERROR_INVALID_REAL_OPERATION},
        {"two balls, diameters at the range's limit",
         [] {
             RealArithmetic r;
             // Each diameter fits the range, but their difference is 2e38.
             taperbench::compute_two_ball(r, {1e38, -1e38, 0});
             return r.fault();
         },
         crt::ERROR_REAL_OVERFLOW},
        {"sine bar, stack 100",
         [] {
             RealArithmetic r;
             taperbench::compute_sine_bar_inclination(r, 100, 90);
             return r.fault();
         },
         crt::ERROR_DIVISION_BY_ZERO},
        {"sine bar, stack -100",
         [] {
             RealArithmetic r;
             taperbench::compute_sine_bar_inclination(r, -100, 90);
             return r.fault();
         },
         crt::ERROR_DIVISION_BY_ZERO},
        {"sine bar, stack 150",
         [] {
             RealArithmetic r;
             // The sine is 1.5, and 1 - 2.25 is negative.
             taperbench::compute_sine_bar_inclination(r, 150, 90);
             return r.fault();
         },
         crt::ERROR_INVALID_REAL_OPERATION},
        {"sine bar, stack whose square leaves the range",
         [] {
             RealArithmetic r;
             // The sine of 1e28 still fits; its square, 1e56, does not.
             taperbench::compute_sine_bar_inclination(r, 1e30, 90);
             return r.fault();
         },
         crt::ERROR_REAL_OVERFLOW},
        {"sine bar, V angle times pi leaves the range",
         [] {
             RealArithmetic r;
             // A stack of 150 alone would give the invalid operation, so the overflow expected
             // here also pins the order: the V angle is converted before the arcsine is taken.
             taperbench::compute_sine_bar_inclination(r, 150, 1e38);
             return r.fault();
         },
         crt::ERROR_REAL_OVERFLOW},
        {"sine bar, denominator 0",
         [] {
             RealArithmetic r;
             const auto i = taperbench::compute_sine_bar_inclination(r, 0, -180);
             // -1 matches no expected error, so the case passes only if the inclination succeeds
             // and the cone step fails. There sin(-90°) * cos(0) = -1 makes the denominator 1 - 1
             // = 0.
             if (r.fault()) return -1;
             taperbench::compute_sine_bar_cone(r, i);
             return r.fault();
         },
         crt::ERROR_DIVISION_BY_ZERO},
        {"two pins, stack 0",
         [] {
             RealArithmetic r;
             taperbench::compute_two_pin(r, {0, 30, 25});
             return r.fault();
         },
         crt::ERROR_DIVISION_BY_ZERO},
        {"two pins, stack 0 and equal readings",
         [] {
             RealArithmetic r;
             // Equal readings do not rescue a zero stack: 0 / 0 counts as division by zero here
             // too.
             taperbench::compute_two_pin(r, {0, 20, 20});
             return r.fault();
         },
         crt::ERROR_DIVISION_BY_ZERO},
        {"two pins, tiny stack",
         [] {
             RealArithmetic r;
             // The stack is small but not 0, so the division is carried out and its result, 1e40,
             // is too large.
             taperbench::compute_two_pin(r, {1e-30, 1e10, 0});
             return r.fault();
         },
         crt::ERROR_REAL_OVERFLOW},
    };
    for (const ErrorCase& c : cases) {
        // The description is printed on failure, because the error numbers alone do not tell the
        // cases apart.
        EXPECT_EQ(c.run(), c.error) << c.what;
    }
}

}  // namespace
}  // namespace taperbench_test
