// The decimal engine's steps as strings, for the tests and the tools that
// check it: the program itself keeps the digits as one number on the way
// (decimal_value, round_digits) and writes characters only into a record.
//
// real_digits and apply_rounding give the digits of decimal_value and the
// rounding of round_digits as a digit string, built on those two;
// render_exponent returns the text of write_exponent as a string.
#pragma once

#include <cstdint>
#include <string>

#include "tests/support/fixed_string.h"

namespace sotra {

// 17 significant digits at most, and one more that a rounding may gain.
using DigitString = FixedString<18>;

struct RealDigits {
    bool negative = false;  // false for a zero of either sign
    DigitString digits;     // significant digits, no trailing zeros ("0" for zero)
    int32_t exponent = 0;   // magnitude = 0.d1d2d3... x 10^exponent; 0 for zero
    bool finite = true;     // false for an infinity or a NaN
    FixedString<6> text;    // "1#INF", "1#IND", "1#QNAN" or "1#SNAN" when not finite
};

// Takes a single-precision value apart: its exact magnitude cut to 18
// significant digits, rounded half up to 17, trailing zeros dropped.
RealDigits real_digits(float value);

// Rounds `r` half up (ties away from zero) to `n` significant digits, n >= 0.
// Returns true when the rounding gained a leading digit (999 -> 1000); the
// exponent then grows by one, except for n = 0, where it stays.
// A negative value that keeps no digit other than 0 loses its sign.
bool apply_rounding(RealDigits& r, int n);

// The exponent form of a finite value, as write_exponent writes it.
std::string render_exponent(float value);

}  // namespace sotra
