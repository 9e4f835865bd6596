// The Debye heat capacity of one mode in units of 3R without approximation,
// as the reference the program's approximation is measured against.
#pragma once

namespace sotra::accuracy {

// f(x) = 4 D3(x) - 3x / (e^x - 1) for x > 0, with the Debye function D3 of
// the GNU Scientific Library (accurate to a few units in the last place).
// NaN when the library reports an error, and for x <= 0, where the model
// has no temperature.
double exact_debye_heat_capacity(double x);

}  // namespace sotra::accuracy
