// fast_leading_digits: the first 18 significant digits of m x 2^e by one
// 64-bit by 64-bit product, or by a short division below 2^64.
//
// With 2^L <= m x 2^e < 2^(L+1) and g = floor(L log10 2), the integer
// N = floor(m x 2^e x 10^q) for q = 17 - g lies in [10^17, 2 x 10^18): at
// least 2^L x 10^q >= 10^g x 10^q = 10^17, below 2 x 10^(L log10 2 - g) x
// 10^17 < 2 x 10^18. N is worked out exactly:
// - q >= 0 (L <= 59): m x 10^q is below 2^128 for q <= 31, that is for
//   L >= -46, and is one product_128 (decimal/product_128.h) of two factors
//   below 2^64: m and 10^q while q <= 19, m x 10^(q-19) (below 2^24 x 10^12
//   < 2^64) and 10^19 beyond. N is that product shifted right by -e, or
//   left by e when e >= 0 (then m x 10^q itself is below 2^61).
// - q < 0 (L >= 60, so e >= 37): 10^-q = 5^k x 2^k with k = -q <= 21, and
//   N = floor(m x 2^(e-k) / 5^k), a division by 5^k < 2^49 of m shifted left
//   by e - k >= 36 places, done in steps whose dividends stay below 2^64.
// When N has 19 digits the last is dropped: floor(floor(x) / 10) is
// floor(x / 10), so the 18 digits are still cut from the exact value.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <optional>

#include "decimal/leading_digits.h"
#include "decimal/powers_of_ten.h"
#include "decimal/product_128.h"

namespace sotra {

// fast_leading_digits answers for every value of at least 2^kFastMinPower
// (about 1.42 x 10^-14), and for no smaller one.
constexpr int kFastMinPower = -46;

namespace fast_leading_digits_detail {

constexpr int kMaxProductPower = 19;  // 10^19 < 2^64
inline constexpr std::array<std::uint64_t, kMaxProductPower + 1> kPowersOfTen =
    powers_of_ten<std::uint64_t, kMaxProductPower + 1>();
inline constexpr std::array<std::uint64_t, 22> kPowersOfFive = [] {
    std::array<std::uint64_t, 22> powers{};
    powers[0] = 1;
    for (std::size_t k = 1; k < powers.size(); ++k) powers[k] = powers[k - 1] * 5;
    return powers;
}();

constexpr std::uint64_t kEighteenDigits = 1'000'000'000'000'000'000;  // 10^18

// floor(L log10 2) for -149 <= L <= 127: 78913 / 2^18 is log10 2 closely
// enough that no L in that range falls on the wrong side of an integer.
inline constexpr int floor_log10_of_power_of_two(int L) { return (L * 78913) >> 18; }

// The binary orders of magnitude of finite nonzero floats: from the smallest
// denormal, 2^-149, to the largest value, below 2^128.
constexpr int kMinBinaryOrder = -149;
constexpr int kMaxBinaryOrder = 127;

// The bits of `p` shifted right by 0 < s < 128 places, of which only the
// low 64 are kept.
constexpr std::uint64_t shifted_right(Product128 p, int s) {
    if (s >= 64) return p.high >> (s - 64);
    return (p.low >> s) | (p.high << (64 - s));
}

// A product of small factors held in two 64-bit halves, for the check below.
constexpr Product128 times_small(Product128 p, std::uint64_t factor) {
    const Product128 low = product_128(p.low, factor);
    return Product128{p.high * factor + low.high, low.low};
}
constexpr bool at_most(Product128 a, Product128 b) { return a.high != b.high ? a.high < b.high : a.low <= b.low; }

// Whether 10^g <= 2^L, on integers alone. 10^g = 5^g x 2^g, so this is
// 5^g <= 2^(L - g); each power stands on the side where its exponent is not
// negative. Over the orders above neither side reaches 2^106.
constexpr bool power_of_ten_at_most(int g, int L) {
    Product128 left{0, 1};
    Product128 right{0, 1};
    for (int k = 0; k < g; ++k) left = times_small(left, 5);
    for (int k = 0; k < -g; ++k) right = times_small(right, 5);
    for (int k = 0; k < L - g; ++k) right = times_small(right, 2);
    for (int k = 0; k < g - L; ++k) left = times_small(left, 2);
    return at_most(left, right);
}

// The approximation checked against the exact comparison for every order:
// 10^g <= 2^L < 10^(g+1).
constexpr bool floor_log10_holds_for_every_order() {
    for (int L = kMinBinaryOrder; L <= kMaxBinaryOrder; ++L) {
        const int g = floor_log10_of_power_of_two(L);
        if (!power_of_ten_at_most(g, L) || power_of_ten_at_most(g + 1, L)) return false;
    }
    return true;
}
static_assert(floor_log10_holds_for_every_order());

// floor(m x 2^shift / divisor) for m < 2^24, divisor < 2^49 and a quotient
// below 2^64: the first step divides m shifted by up to 40 places (below
// 2^64); each further step brings down up to 15 more bits beside the
// remainder (below 2^49, so below 2^64 once shifted).
constexpr std::uint64_t shifted_quotient(std::uint32_t m, int shift, std::uint64_t divisor) {
    const int first = shift < 40 ? shift : 40;
    const std::uint64_t dividend = std::uint64_t{m} << first;
    std::uint64_t quotient = dividend / divisor;
    std::uint64_t remainder = dividend % divisor;
    for (int left = shift - first; left > 0;) {
        const int step = left < 15 ? left : 15;
        remainder <<= step;
        quotient = (quotient << step) + remainder / divisor;
        remainder %= divisor;
        left -= step;
    }
    return quotient;
}

}  // namespace fast_leading_digits_detail

// Empty when m x 2^e lies below 2^kFastMinPower.
inline std::optional<LeadingDigits> fast_leading_digits(std::uint32_t m, int e) {
    using namespace fast_leading_digits_detail;
    // 1. The binary order of magnitude L, and the decimal scale q.
    const int L = e + std::bit_width(m) - 1;
    if (L < kFastMinPower) return std::nullopt;
    const int q = 17 - floor_log10_of_power_of_two(L);

    // 2. N = floor(m x 2^e x 10^q), exactly.
    std::uint64_t n;
    if (q >= 0) {
        const Product128 scaled =
            q <= kMaxProductPower
                ? product_128(m, kPowersOfTen[q])
                : product_128(m * kPowersOfTen[q - kMaxProductPower], kPowersOfTen[kMaxProductPower]);
        n = e >= 0 ? scaled.low << e : shifted_right(scaled, -e);
    } else {
        n = shifted_quotient(m, e + q, kPowersOfFive[-q]);
    }

    // 3. 18 digits, dropping a 19th; the value is 0.d1 d2 ... x 10^(18 - q).
    std::uint64_t digits = n;
    int exponent = 18 - q;
    if (digits >= kEighteenDigits) {
        digits /= 10;
        ++exponent;
    }
    return LeadingDigits{digits, exponent};
}

}  // namespace sotra
