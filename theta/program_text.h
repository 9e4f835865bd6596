// Numbers as text: the reals of the theta(T) table, written so that the
// program reads back exactly the single-precision values meant, and the
// numbers that messages show.
#pragma once

#include <optional>
#include <string>

namespace sotra {

// The shortest text of a finite single-precision value that the program's
// own reading of a number turns back into that value: the shortest
// decimal that rounds to it, or, should the program's reading (to double
// precision first, then to single) take that one elsewhere, nine
// significant digits. Plain decimal, or an exponent (1e+20) where that is
// shorter. None for the largest finite value, whose every such text lies
// beyond the bound above which the program's reading refuses a number.
std::optional<std::string> program_readable_text(float value);

// A double in the fewest digits that give it back: 6, 0.5, 1.25e-08.
std::string shortest_text(double value);

// kappa with three significant digits in fixed point (0.333, 1.52, 112),
// every digit of the integer part kept (1123).
std::string kappa_text(double kappa);

}  // namespace sotra
