// The first 18 significant decimal digits of the exact value m x 2^e of a
// finite, nonzero single-precision real (0 < m < 2^24, -149 <= e <= 104),
// cut off, not rounded. decimal_value rounds them to 17.
//
// Two ways to get them, which must agree wherever both apply:
// - fast_leading_digits (decimal/fast_leading_digits.h, inline, since every
//   value goes through it), by one 64-bit by 64-bit product or a short
//   division, for every value from 2^-46 (about 1.42 x 10^-14) up to the
//   largest float: the common case;
// - wide_leading_digits (decimal/wide_leading_digits.h), by a fixed 384-bit
//   integer, for every value.
#pragma once

#include <cstdint>

namespace sotra {

struct LeadingDigits {
    std::uint64_t digits = 0;  // d1 d2 ... d18 as an integer, 10^17 <= digits < 10^18
    std::int32_t exponent = 0;  // p: the value is 0.d1 d2 d3 ... x 10^p
};

}  // namespace sotra
