// non_finite_text and render_non_finite: the code text of an infinity or
// NaN, alone or in a field of a given length.
#include "decimal/non_finite_text.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "decimal/float_bits.h"

namespace sotra {
namespace {

// The indefinite NaN: sign set, quiet bit set, every other fraction bit 0.
constexpr std::uint32_t kIndefinite = 0xFFC0'0000;

}  // namespace

std::string_view non_finite_text(float value) {
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
    const std::uint32_t fraction = bits & kFractionMask;
    if (fraction == 0) return "1#INF";
    if (bits == kIndefinite) return "1#IND";
    if ((fraction & kQuietBit) != 0) return "1#QNAN";
    return "1#SNAN";
}

std::string render_non_finite(float value, int length) {
    // The text ("1#INF", "1#IND", "1#QNAN", "1#SNAN"; never a sign) is cut to
    // the length or lengthened with "." characters.
    std::string text(non_finite_text(value));
    text.resize(length > 0 ? static_cast<std::size_t>(length) : 0, '.');
    return text;
}

}  // namespace sotra
