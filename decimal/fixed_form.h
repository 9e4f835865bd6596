// The fixed-point form of a finite single-precision value with a given
// number of decimals and at most 7 significant digits. The text is written
// into a caller's buffer from its last character back, so that it lands
// right-justified where a field ends and costs no allocation; render_fixed
// returns it as a string.
#pragma once

#include <cstddef>
#include <string>

#include "decimal/decimal_value.h"

namespace sotra {

// The longest fixed-point text with `decimals` decimals: a sign, 40 integer
// digits (the largest float has 39, and a rounding may gain one), the point
// and the decimals.
constexpr std::size_t fixed_text_capacity(int decimals) {
    return 42 + static_cast<std::size_t>(decimals > 0 ? decimals : 0);
}

// Writes the fixed-point form with `decimals` decimals of a finite value,
// taken apart by decimal_value, so that it ends just before `end` (with
// room for fixed_text_capacity before it), and returns its length: an
// optional "-", the integer digits (none for a magnitude below 1, except
// "0" when there are no decimals), ".", the decimals. At most 7
// significant digits. With 6 decimals, the characters before the text up
// to the 15th before `end` may be set to blanks. Every digit beyond the 7th
// significant one is written as 0.
std::size_t write_fixed(const DecimalValue& v, int decimals, char* end);
std::string render_fixed(float value, int decimals);

}  // namespace sotra
