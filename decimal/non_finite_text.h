// The code text of an infinity or a NaN: "1#INF", "1#IND" (the indefinite
// NaN), "1#QNAN" or "1#SNAN"; its sign plays no part.
#pragma once

#include <string>
#include <string_view>

namespace sotra {

std::string_view non_finite_text(float value);

// The text cut or padded with "." to `length` (none for a length of 0 or less).
std::string render_non_finite(float value, int length);

}  // namespace sotra
