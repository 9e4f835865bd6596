// wide_leading_digits: the first 18 significant digits of m x 2^e from its
// complete decimal expansion, for any finite nonzero float.
#pragma once

#include <cstdint>

#include "decimal/leading_digits.h"

namespace sotra {

// Any finite nonzero value.
LeadingDigits wide_leading_digits(std::uint32_t m, int e);

}  // namespace sotra
