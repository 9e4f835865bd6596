// The fields of a single-precision bit pattern: the sign, the biased
// exponent (all ones for an infinity or a NaN) and the fraction, whose
// highest bit marks a quiet NaN.
#pragma once

#include <bit>
#include <cstdint>

namespace sotra {

constexpr std::uint32_t kSignBit = 0x8000'0000;
constexpr std::uint32_t kExponentMask = 0x7F80'0000;
constexpr std::uint32_t kFractionMask = 0x007F'FFFF;
constexpr std::uint32_t kQuietBit = 0x0040'0000;

// Told from the bits, so that no comparison can raise an exception.
constexpr bool is_finite(float x) { return (std::bit_cast<std::uint32_t>(x) & kExponentMask) != kExponentMask; }

}  // namespace sotra
