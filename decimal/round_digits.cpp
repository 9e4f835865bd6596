// round_digits: rounds digits half up (ties away from zero) to a given
// number of significant digits, the digits worked on as one number.
#include "decimal/round_digits.h"

#include <array>
#include <cstdint>

#include "decimal/powers_of_ten.h"

namespace sotra {
namespace {

// 10^0 .. 10^18: a digit string has at most 18 digits.
constexpr std::array<std::uint64_t, 19> kPowersOfTen = powers_of_ten<std::uint64_t, 19>();

}  // namespace

RoundedDigits round_digits(std::uint64_t digits, int length, int n) {
    const int keep = n > 0 ? n : 0;

    // 1. Nothing beyond the digits kept: unchanged.
    if (length <= keep) {
        return {digits, length, false};
    }

    // The kept digits; the one after them is 5 or more when what is dropped
    // is at least 5 followed by zeros.
    // Seventeen digits cut to the seven a value shows is the common case:
    // a division by a constant, which compiles to a multiplication.
    const int dropped = length - keep;
    const std::uint64_t kept = dropped == 10 ? digits / kPowersOfTen[10] : digits / kPowersOfTen[dropped];
    const bool round_up = digits - kept * kPowersOfTen[dropped] >= 5 * kPowersOfTen[dropped - 1];

    // 2. Rounding down: the cut digits are the result.
    if (!round_up) {
        return {kept, keep, false};
    }

    // 3. Rounding up with no digit kept: one unit at the place of the first
    //    digit, the single digit 1.
    if (keep == 0) {
        return {1, 1, true};
    }

    // 4. Rounding up: one unit in the last kept place. Nines all through
    //    become 1 followed by `keep` zeros.
    const std::uint64_t up = kept + 1;
    if (up == kPowersOfTen[keep]) {
        return {up, keep + 1, true};
    }
    return {up, keep, false};
}

}  // namespace sotra
