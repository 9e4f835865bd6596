// How far a Debye temperature found from a heat capacity can be trusted.
#pragma once

namespace sotra {

// kappa = |d ln theta / d ln Cv| of the Debye model at x = theta/T, T held
// fixed: a relative error e in Cv moves theta by kappa e.
//
// With f = Cv/(3R) per mode and E(x) = x^2 e^x / (e^x - 1)^2, the heat
// capacity of one Einstein mode, the Debye function obeys
// x f'(x) = 3 (E(x) - f(x)), so that
//     kappa = f / (3 (f - E)).
// - Small x: f - E = x^2/30 - x^4/420 + ..., and kappa = 10/x^2 + 3/14 +
//   O(x^2): 10/x^2 alone falls short by 3/14, and what it says about theta
//   there is the same: a 1% error in Cv is a 10/x^2 % error in theta.
// - Large x, where Cv goes as T^3: E vanishes as x^2 e^-x, and kappa tends
//   to 1/3 (within 10^-7 of it from x = 30 on).
// Where f and E nearly cancel (x <= 1) both come from their series about 0;
// above, f is the program's own debye_heat_capacity (within 10^-4 of the
// model, which moves kappa by no more) and E is exact.
// Requires x > 0.
double heat_capacity_sensitivity(double x);

}  // namespace sotra
