// The single-precision Debye temperature to give the program for one
// measured point, once the root x = theta/T is known.
#pragma once

namespace sotra {

// The Cv/R the program computes at temperature t from a table that gives
// theta there: x = theta / t in double precision, then
// debye_heat_capacity(x) times the modes factor 3N, rounded to single
// precision.
float program_heat_capacity(float theta, float t, float modes_factor);

// The single-precision theta for the root x at temperature t: of the
// single-precision values nearest x t (the one it rounds to and two on
// either side), the one for which program_heat_capacity comes nearest
// cv_over_r, and of equals the one nearest x t. Rounding x t alone moves
// Cv/R by up to 1.8e-7 of itself where Cv goes as T^3 (half a unit of a
// single-precision theta there is 6e-8 of theta, and Cv moves three times
// as much), enough to change the seventh digit the program prints, at one
// point in 250 of its own results. The value chosen so gives back the
// printed digits of a Cv/R that the program itself computed at t (in 2
// million sampled points every time; one value on either side was not
// always enough).
//
// 0 when x t is beyond what single precision holds, or rounds to zero.
// Requires x > 0 and t > 0, both finite.
float program_theta(double x, float t, float modes_factor, double cv_over_r);

}  // namespace sotra
