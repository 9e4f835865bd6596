// round_digits: digits rounded half up (ties away from zero) to a given
// number of significant digits, the digits worked on as one number.
#pragma once

#include <cstdint>

namespace sotra {

// A digit string of `length` digits (leading zeros allowed), held as the
// number `digits`, rounded half up to its first n, n >= 0. `count` digits
// are left, the last `count` of `digits` (0 when none is):
// - length <= n: the digits as they are;
// - the digit after the first n below 5: the first n (none for n = 0);
// - otherwise the first n increased by one unit in the last place; when
//   they were all 9 they become 1 followed by n zeros, n + 1 digits, and
//   `gained` is set. For n = 0 this is the single digit 1, also gained.
struct RoundedDigits {
    std::uint64_t digits = 0;
    int count = 0;
    bool gained = false;
};
RoundedDigits round_digits(std::uint64_t digits, int length, int n);

}  // namespace sotra
