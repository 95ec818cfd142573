/*
 * Turns numbers into padded decimal text. A real is first cut to 12 significant digits with a
 * point position, then rounded in decimal on those digits, and last written out digit by digit.
 */
#include "platform/crt/real_format.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace crt {

namespace {

// A magnitude as 0.DDDDDDDDDDDD x 10^point: 12 significant digits and where the point goes.
struct DecimalDigits {
    std::string digits;
    int point = 0;  // digits before the decimal point; 0 or less below 1
};

DecimalDigits significant_digits(Real magnitude) {
    DecimalDigits d;
    if (magnitude == 0) {
        d.digits = std::string(REAL_SIGNIFICANT_DIGITS, '0');
        // One digit before the point, so that zero prints as "0".
        d.point = 1;
        return d;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.*e", REAL_SIGNIFICANT_DIGITS - 1, magnitude);
    // "D.DDDDDDDDDDDe+XX"
    d.digits.push_back(text[0]);
    for (int i = 2; i <= REAL_SIGNIFICANT_DIGITS; ++i)
        d.digits.push_back(text[i]);
    // The exponent follows the 'e' at index 13. For 1234 the text ends in e+03, so the point comes
    // after 3 + 1 = 4 digits.
    d.point = std::atoi(text + REAL_SIGNIFICANT_DIGITS + 2) + 1;
    return d;
}

// Keeps the digits up to the `decimals`-th place after the point, rounding the magnitude up
// when the first digit dropped is 5 or more.
void round_at(DecimalDigits& d, int decimals) {
    const int keep = d.point + decimals;
    if (keep >= static_cast<int>(d.digits.size())) return;
    // The first dropped place lies in the zeros ahead of the digits, so nothing rounds up: 0.0004
    // with 2 decimals has keep -1.
    if (keep < 0) {
        d.digits.clear();
        return;
    }
    const bool up = d.digits[static_cast<size_t>(keep)] >= '5';
    d.digits.resize(static_cast<size_t>(keep));
    if (!up) return;
    // Carries through trailing nines. 9.996 with 2 decimals keeps "999", which becomes "000" and
    // then "1000" with the point after 2 digits: 10.00.
    int i = keep - 1;
    for (; i >= 0 && d.digits[static_cast<size_t>(i)] == '9'; --i)
        d.digits[static_cast<size_t>(i)] = '0';
    if (i >= 0) {
        ++d.digits[static_cast<size_t>(i)];
    } else {
        d.digits.insert(d.digits.begin(), '1');
        ++d.point;
    }
}

// Places outside the stored digits read as '0', which covers the zeros after the point in 0.01 and
// places past the last digit.
char digit_at(const DecimalDigits& d, int index) {
    if (index < 0 || index >= static_cast<int>(d.digits.size())) return '0';
    return d.digits[static_cast<size_t>(index)];
}

std::string pad_to(std::string text, int width) {
    if (static_cast<int>(text.size()) < width)
        text.insert(0, static_cast<size_t>(width) - text.size(), ' ');
    return text;
}

}  // namespace

std::string format_real(Real value, int width, int decimals) {
    decimals = std::clamp(decimals, 0, REAL_DECIMALS_MAX);
    DecimalDigits d = significant_digits(std::fabs(value));
    round_at(d, decimals);
    std::string text = value < 0 ? "-" : "";
    if (d.point <= 0) {
        text.push_back('0');
    } else {
        for (int i = 0; i < d.point; ++i)
            text.push_back(digit_at(d, i));
    }
    if (decimals > 0) {
        text.push_back('.');
        for (int i = 0; i < decimals; ++i)
            text.push_back(digit_at(d, d.point + i));
    }
    return pad_to(text, width);
}

std::string format_integer(int64_t value, int width) {
    return pad_to(std::to_string(value), width);
}

}  // namespace crt
