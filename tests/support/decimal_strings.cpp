// real_digits: the sign, significant decimal digits and decimal exponent of
// the exact value of a single-precision real as a digit string, or the code
// text of an infinity or NaN. The digits are those of decimal_value
// (decimal/decimal_value.h), written out. apply_rounding: round_digits on
// such a digit string. render_exponent: write_exponent into a string.
#include "tests/support/decimal_strings.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>

#include "decimal/decimal_value.h"
#include "decimal/eight_digits.h"
#include "decimal/exponent_form.h"
#include "decimal/float_bits.h"
#include "decimal/non_finite_text.h"
#include "decimal/round_digits.h"

namespace sotra {
namespace {

// ---- Writing the 17 digits ----------------------------------------------------

constexpr int kKeptDigits = 17;

// The decimal zeros at the end of a nonzero n, at most 15.
int trailing_zeros(std::uint32_t n) {
    int zeros = 0;
    if (n % 100'000'000 == 0) {
        n /= 100'000'000;
        zeros += 8;
    }
    if (n % 10'000 == 0) {
        n /= 10'000;
        zeros += 4;
    }
    if (n % 100 == 0) {
        n /= 100;
        zeros += 2;
    }
    if (n % 10 == 0) {
        zeros += 1;
    }
    return zeros;
}

// Writes the 17 digits of 10^16 <= n < 10^17, one and eight from the high
// part and eight from the low part, and returns how many are left once the
// trailing zeros are dropped.
std::size_t write_seventeen_digits(std::uint64_t n, char* out) {
    const auto high = static_cast<std::uint32_t>(n / 100'000'000);  // 9 digits, the first not 0
    const auto low = static_cast<std::uint32_t>(n % 100'000'000);   // 8 digits
    out[0] = static_cast<char>('0' + high / 100'000'000);
    write_eight_digits(high % 100'000'000, out + 1);
    write_eight_digits(low, out + 9);
    const int zeros = (low != 0 ? 0 : 8) + trailing_zeros(low != 0 ? low : high);
    return static_cast<std::size_t>(kKeptDigits - zeros);
}

}  // namespace

RealDigits real_digits(float value) {
    // One result object, built in place: its digits are written once.
    RealDigits r;
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);

    // 1. Infinity or NaN.
    if ((bits & kExponentMask) == kExponentMask) {
        r.finite = false;
        r.text = non_finite_text(value);
        return r;
    }

    // 2. The 17 digits; a zero of either sign is the digit 0.
    const DecimalValue v = decimal_value(value);
    if (v.zero()) {
        r.digits = "0";
        return r;
    }

    // 3. The digits, trailing zeros dropped.
    r.negative = v.negative;
    r.exponent = v.exponent;
    r.digits.shorten(write_seventeen_digits(v.digits, r.digits.overwrite(kKeptDigits)));
    return r;
}

bool apply_rounding(RealDigits& r, int n) {
    DigitString& digits = r.digits;
    const int length = static_cast<int>(digits.size());
    std::uint64_t number = 0;
    for (int i = 0; i < length; ++i) number = number * 10 + static_cast<std::uint64_t>(digits[i] - '0');

    const RoundedDigits rounded = round_digits(number, length, n);
    if (rounded.count == length && !rounded.gained) {
        return false;  // nothing beyond the digits kept
    }

    // The digits left, leading zeros kept.
    std::uint64_t rest = rounded.digits;
    char* const out = digits.overwrite(static_cast<std::size_t>(rounded.count));
    for (int i = rounded.count - 1; i >= 0; --i) {
        out[i] = static_cast<char>('0' + rest % 10);
        rest /= 10;
    }

    // A negative value that keeps no digit other than 0 loses its sign; a
    // gained digit moves the exponent, except when no digit was kept.
    if (r.negative && rounded.digits == 0) {
        r.negative = false;
    }
    if (rounded.gained && n > 0) {
        ++r.exponent;
    }
    return rounded.gained;
}

std::string render_exponent(float value) {
    char text[kExponentTextCapacity];
    const std::size_t length = write_exponent(decimal_value(value), text + kExponentTextCapacity);
    return std::string(text + kExponentTextCapacity - length, length);
}

}  // namespace sotra
