// The exponent form of a finite single-precision value, 7 significant
// digits: d.ddddddE+dd, with "-" in front when negative. Like the
// fixed-point form, it is written into a caller's buffer from its last
// character back.
#pragma once

#include <cstddef>

#include "decimal/decimal_value.h"

namespace sotra {

// write_exponent takes the value as decimal_value gave it, writes the text
// so that it ends just before `end`, and returns its length, at most
// kExponentTextCapacity. An exponent beyond 99 (which no float has) takes
// the place of the E and is written with three digits.
constexpr std::size_t kExponentTextCapacity = 13;
std::size_t write_exponent(const DecimalValue& v, char* end);

}  // namespace sotra
