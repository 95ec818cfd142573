/*
 * Computes in double and passes results through one check, which reports failures and turns
 * magnitudes that are too small into 0.
 */
#include "platform/crt/real.h"

#include <cmath>

#include "platform/crt/runtime_error.h"

namespace crt {

bool in_real_range(Real value) {
    return std::isfinite(value) && std::fabs(value) <= REAL_MAX;
}

void RealArithmetic::raise(int error) {
    // Later failures are neither recorded nor reported, so fault() keeps the first one.
    if (fault_ != 0) return;
    fault_ = error;
    if (handler_) handler_->real_fault(error);
}

Real RealArithmetic::checked(Real r) {
    // NaN has to be tested first, because it also fails the range test and would be reported as an
    // overflow.
    if (std::isnan(r)) {
        raise(ERROR_INVALID_REAL_OPERATION);
        return 0;
    }
    if (!in_real_range(r)) {
        raise(ERROR_REAL_OVERFLOW);
        return r;
    }
    if (std::fabs(r) < REAL_MIN) return 0;  // also turns -0 into 0: the real has no minus zero
    return r;
}

Real RealArithmetic::divide(Real a, Real b) {
    // Tested before dividing: 1/0 would give infinity and be reported as an overflow, and 0/0 as
    // an invalid operation.
    if (b == 0) {
        raise(ERROR_DIVISION_BY_ZERO);
        return 0;
    }
    return checked(a / b);
}

Real RealArithmetic::square_root(Real a) {
    if (a < 0) {
        raise(ERROR_INVALID_REAL_OPERATION);
        return 0;
    }
    return checked(std::sqrt(a));
}

Real RealArithmetic::sine(Real radians) {
    return checked(std::sin(radians));
}

Real RealArithmetic::cosine(Real radians) {
    return checked(std::cos(radians));
}

Real RealArithmetic::arc_tangent(Real a) {
    return checked(std::atan(a));
}

Real RealArithmetic::integer_part(Real a) {
    return checked(std::trunc(a));
}

}  // namespace crt
