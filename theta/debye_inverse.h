// The inverse of the program's Debye heat capacity: the x = theta/T at
// which debye_heat_capacity takes a given value.
#pragma once

namespace sotra {

// The search runs over kSmallestX <= x <= kLargestX.
//
// Below x = 10^-3 the program's function no longer falls steadily: its
// rational fit is 1 + 2.1e-6 x - x^2/20 near 0, and e^x - 1 loses digits,
// so that it wanders about 1 by some 10^-11 and more below x = 10^-4, and a
// value there belongs to many x. A value above f(10^-3) = 1 - 4.8e-8 is the
// classical limit as far as the function can tell.
//
// Above 10^100 no single-precision temperature gives a theta that single
// precision can hold, whatever x is.
inline constexpr double kSmallestX = 1e-3;
inline constexpr double kLargestX = 1e100;

struct DebyeInverse {
    enum class Outcome {
        found,          // x holds the root
        above_range,    // the value is above f(kSmallestX), or not a number
        below_range,    // the value is not above f(kLargestX)
    };
    Outcome outcome = Outcome::found;
    double x = 0.0;
};

// The x with debye_heat_capacity(x) = value, to the last bit: bisection
// over the bit patterns of the doubles from kSmallestX to kLargestX (which
// run in the order of their values), keeping f(low) >= value > f(high),
// until low and high are neighbours; x is the one of the two whose f is
// nearer the value, low on a tie.
//
// Where the function's regions meet it does not join exactly:
// - at x = 10 it steps down by 4.9e-7 (6.5e-6 of its value), at x = 15 by
//   6.4e-9: a value inside such a step has no exact root, and x is the
//   bound itself or the double just above it;
// - at x = 30 it steps up by 1e-11: a value within that step is taken once
//   just below 30 and once within 1.2e-9 of it above, and x is either.
// Elsewhere the rounding of f, about 1e-16 of it and 1e-16/x below x = 1
// (where e^x - 1 loses digits), makes it flat or even rise over a few
// neighbouring doubles; x is then one of the doubles where it passes the
// value. The root so found can lie kappa times that rounding from the
// exact one (sensitivity.h): 1e-13 of x where kappa is 100, 1e-6 at
// x = 10^-3, far below what the seven printed digits of Cv/R decide.
DebyeInverse invert_debye_heat_capacity(double value);

}  // namespace sotra
