// The real type of the console programs: a 6-byte real's range (40-bit significand, 8-bit
// exponent) carried in a double, with the run-time library's range checks on every result.
#pragma once

namespace crt {

using Real = double;

// (2 - 2^-39) x 2^126, about 1.7014118346 x 10^38: the largest magnitude of the real.
constexpr Real REAL_MAX = 0x1.fffffffffep+126;
// 2^-128, about 2.9387358771 x 10^-39: the smallest non-zero magnitude; smaller results are 0.
constexpr Real REAL_MIN = 0x1p-128;
constexpr Real PI = 3.14159265358979323846;

// Where the arithmetic reports its first failure (a run-time error number). The console
// programs stop there; a handler that returns leaves the failure recorded in `fault()`.
class RealFaultHandler {
  public:
    virtual void real_fault(int error) = 0;

  protected:
    ~RealFaultHandler() = default;
};

// Every operation of the real type: a quotient by zero gives ERROR_DIVISION_BY_ZERO, the square
// root of a negative number ERROR_INVALID_REAL_OPERATION, a result beyond REAL_MAX
// ERROR_REAL_OVERFLOW; a result below REAL_MIN in magnitude becomes 0.
class RealArithmetic {
  public:
    explicit RealArithmetic(RealFaultHandler* handler = nullptr) : handler_(handler) {}

    Real add(Real a, Real b) { return checked(a + b); }
    Real subtract(Real a, Real b) { return checked(a - b); }
    Real multiply(Real a, Real b) { return checked(a * b); }
    Real divide(Real a, Real b);
    Real square(Real a) { return checked(a * a); }
    Real square_root(Real a);
    Real sine(Real radians);
    Real cosine(Real radians);
    Real arc_tangent(Real a);
    // The value without its fraction, toward zero.
    Real integer_part(Real a);

    // The run-time error number of the first failure, 0 while there was none.
    int fault() const { return fault_; }

  private:
    Real checked(Real r);
    void raise(int error);

    RealFaultHandler* handler_ = nullptr;
    int fault_ = 0;
};

// A value of the real's range as it stands: out-of-range magnitudes tell the caller.
bool in_real_range(Real value);

}  // namespace crt
