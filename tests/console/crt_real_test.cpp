// The real type: its range and error numbers, Write(value:width:decimals) and the number
// words that a read accepts.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/crt/real.h"
#include "platform/crt/real_format.h"
#include "platform/crt/real_input.h"
#include "platform/crt/runtime_error.h"

namespace console_test {
namespace {

using crt::Real;
using crt::RealArithmetic;

class RecordingHandler final : public crt::RealFaultHandler {
  public:
    // Returning from here lets the calculation go on, so a test can cause several failures and see
    // which of them were reported.
    void real_fault(int error) override { errors.push_back(error); }
    std::vector<int> errors;
};

TEST(RealArithmetic, RangeLimitsAreThoseOfTheSixByteReal) {
    // The tolerances are below one part in ten thousand million of each limit, so about ten
    // significant digits are compared.
    EXPECT_NEAR(crt::REAL_MAX, 1.7014118346e38, 1e28);
    EXPECT_NEAR(crt::REAL_MIN, 2.9387358771e-39, 1e-49);
    RealArithmetic real;
    // Multiplying by 1 sends each limit through the range check, which must let the limits
    // themselves pass unchanged.
    EXPECT_EQ(real.multiply(crt::REAL_MAX, 1), crt::REAL_MAX);
    EXPECT_EQ(real.multiply(crt::REAL_MIN, 1), crt::REAL_MIN);
    EXPECT_EQ(real.fault(), 0);
    // Below the smallest magnitude a result is 0, without error and without a minus sign.
    const Real tiny = real.multiply(-crt::REAL_MIN, 0.5);
    EXPECT_EQ(tiny, 0);
    // Negative zero compares equal to 0, so the check above cannot see a minus sign that was left
    // behind.
    EXPECT_FALSE(std::signbit(tiny));
    EXPECT_EQ(real.fault(), 0);
}

TEST(RealArithmetic, EachFailureGivesItsRunTimeError) {
    struct FailureCase {
        const char* what;
        // The lambdas capture nothing, so they convert to plain function pointers, and each case
        // runs on the arithmetic object handed to it.
        Real (*operation)(RealArithmetic&);
        int error;
    };
    // The overflowing results would still fit in a double: 1e20 times 1e19 is 1e39, and 1.4e19
    // squared is 1.96e38. Only the smaller limit of about 1.7e38 makes them errors. Zero by zero
    // counts as a division by zero, not as an invalid operation.
    const FailureCase cases[] = {
        {"sum beyond the range",
         [](RealArithmetic& r) { return r.add(crt::REAL_MAX, crt::REAL_MAX); },
         crt::ERROR_REAL_OVERFLOW},
        {"difference beyond the range", [](RealArithmetic& r) { return r.subtract(-1e38, 1e38); },
         crt::ERROR_REAL_OVERFLOW},
        {"product beyond the range", [](RealArithmetic& r) { return r.multiply(1e20, 1e19); },
         crt::ERROR_REAL_OVERFLOW},
        {"square beyond the range", [](RealArithmetic& r) { return r.square(1.4e19); },
         crt::ERROR_REAL_OVERFLOW},
        {"quotient beyond the range", [](RealArithmetic& r) { return r.divide(1e30, 1e-30); },
         crt::ERROR_REAL_OVERFLOW},
        {"quotient by zero", [](RealArithmetic& r) { return r.divide(1, 0); },
         crt::ERROR_DIVISION_BY_ZERO},
        {"zero by zero", [](RealArithmetic& r) { return r.divide(0, 0); },
         crt::ERROR_DIVISION_BY_ZERO},
        {"root of a negative", [](RealArithmetic& r) { return r.square_root(-1e-30); },
         crt::ERROR_INVALID_REAL_OPERATION},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new handler and a new arithmetic object for each case keep an earlier failure from
        // hiding the one under test.
        RecordingHandler handler;
        RealArithmetic real(&handler);
        c.operation(real);
        EXPECT_EQ(real.fault(), c.error);
        // Comparing the whole list also proves that the handler was called exactly once.
        EXPECT_EQ(handler.errors, std::vector<int>{c.error});
    }
}

// The handler hears of the first failure only, and it stays the one reported.
TEST(RealArithmetic, TheFirstFailureIsKept) {
    RecordingHandler handler;
    RealArithmetic real(&handler);
    // Three different failures follow each other: a negative root, a division by zero and an
    // overflow to 1e76. Only the root's error may remain.
    real.square_root(-4);
    real.divide(1, 0);
    real.multiply(1e38, 1e38);
    EXPECT_EQ(real.fault(), crt::ERROR_INVALID_REAL_OPERATION);
    EXPECT_EQ(handler.errors.size(), 1u);
}

TEST(RealArithmetic, FunctionsAndIntegerPart) {
    // Without a handler, failures can be seen only through fault(), which is checked once at the
    // end for all these calls.
    RealArithmetic real;
    EXPECT_EQ(real.square_root(0), 0);
    EXPECT_EQ(real.arc_tangent(0), 0);
    EXPECT_EQ(real.square_root(2.25), 1.5);
    EXPECT_NEAR(real.arc_tangent(1) * 4, crt::PI, 1e-15);
    EXPECT_NEAR(real.sine(crt::PI / 6), 0.5, 1e-15);
    EXPECT_NEAR(real.cosine(crt::PI / 3), 0.5, 1e-15);
    // The fraction is dropped towards zero, so -2.5 gives -2, where rounding down would give -3.
    const struct {
        Real x, whole;
    } parts[] = {{12.97, 12}, {-2.5, -2}, {0.8, 0}, {-0.8, 0}, {7, 7}, {-1e30, -1e30}};
    for (const auto& p : parts) {
        EXPECT_EQ(real.integer_part(p.x), p.whole) << p.x;
        // The fraction of -0.8 leaves zero, which must not keep the minus sign; the equality check
        // alone would accept it.
        EXPECT_FALSE(std::signbit(real.integer_part(p.x)) && p.whole == 0) << p.x;
    }
    EXPECT_EQ(real.fault(), 0);
}

TEST(RealFormat, WidthDecimalsAndRounding) {
    // The width is a minimum: shorter text is padded on the left, and 123 in width 2 is still
    // written whole. A half rounds away from zero, so 0.5 without decimals gives 1, and rounding
    // can add a digit, as 99.5 becomes 100. A negative value that rounds to zero keeps its minus
    // sign here, unlike a result of the arithmetic.
    const struct {
        Real value;
        int width, decimals;
        const char* text;
    } cases[] = {
        {12.345678, 2, 4, "12.3457"},
        {0, 2, 4, "0.0000"},
        {-3.1, 2, 4, "-3.1000"},
        {3.14159, 2, 4, "3.1416"},
        {0.00004, 2, 4, "0.0000"},
        {0.00006, 2, 4, "0.0001"},
        {0.00005, 2, 4, "0.0001"},
        {9.99996, 2, 4, "10.0000"},
        {-0.00001, 2, 4, "-0.0000"},
        {7, 2, 0, " 7"},
        {5, 2, 0, " 5"},
        {12, 2, 0, "12"},
        {123, 2, 0, "123"},
        {-1, 2, 0, "-1"},
        {0, 2, 0, " 0"},
        {0.5, 2, 0, " 1"},
        {0.49, 3, 0, "  0"},
        {99.5, 2, 0, "100"},
        {43.85546, 2, 3, "43.855"},
        {0.0799999, 2, 3, "0.080"},
        {2.5, 10, 2, "      2.50"},
        {1.5, 0, 11, "1.50000000000"},
        {1.5, 0, 20, "1.50000000000"},  // at most 11 decimals
        {1.5, 0, -3, "2"},              // and no fewer than 0
        {123456789012.0, 0, 0, "123456789012"},
        {1234567890123456.0, 0, 0, "1234567890120000"},  // 12 significant digits, then zeros
        {1e38, 0, 1, "100000000000000000000000000000000000000.0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(crt::format_real(c.value, c.width, c.decimals), c.text)
            << c.value << ":" << c.width << ":" << c.decimals;
    }
}

TEST(RealFormat, Integers) {
    EXPECT_EQ(crt::format_integer(5, 2), " 5");
    EXPECT_EQ(crt::format_integer(2024, 4), "2024");
    EXPECT_EQ(crt::format_integer(12345, 2), "12345");
    // The minus sign counts towards the width, so -7 in width 3 gets one space.
    EXPECT_EQ(crt::format_integer(-7, 3), " -7");
    EXPECT_EQ(crt::format_integer(0, 0), "0");
}

TEST(RealInput, NumberWords) {
    // A point needs a digit on both sides, an exponent needs at least one digit, and nothing may
    // follow the number. 1E-50 is valid and becomes 0, but 1E-64 is refused because of its
    // exponent. 1E63 has an allowed exponent and still fails, as its value is too large.
    const struct {
        const char* word;
        bool valid;
        Real value;
    } cases[] = {
        {"40", true, 40},         {"-2.5", true, -2.5},
        {"+0.75", true, 0.75},    {"1.2E3", true, 1200},
        {"5e-2", true, 0.05},     {"7E+1", true, 70},
        {"007", true, 7},         {"-0", true, 0},
        {"1E-50", true, 0},  // too small for the real: 0
        {"1.7E38", true, 1.7e38}, {"1,5", false, 0},
        {".5", false, 0},         {"5.", false, 0},
        {"12mm", false, 0},       {"E3", false, 0},
        {"5-", false, 0},         {"+", false, 0},
        {"--5", false, 0},        {"1e", false, 0},
        {"1e+", false, 0},        {"1.5.2", false, 0},
        {"1.8E38", false, 0},                          // too large for the real
        {"1E63", false, 0},       {"1E64", false, 0},  // the exponent runs from -63 to 63
        {"1E-64", false, 0},      {"", false, 0},
    };
    for (const auto& c : cases) {
        const crt::ParsedReal p = crt::parse_real(c.word);
        EXPECT_EQ(p.valid, c.valid) << c.word;
        // For a refused word the value in the table is only a filler, so it is not compared.
        if (c.valid) {
            EXPECT_DOUBLE_EQ(p.value, c.value) << c.word;
        }
    }
    // The comparison in the loop treats -0 and 0 as equal, so the sign needs its own check.
    EXPECT_FALSE(std::signbit(crt::parse_real("-0").value));
}

}  // namespace
}  // namespace console_test
