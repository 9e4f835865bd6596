// Measured heat capacity turned into the theta(T) table the program reads:
// at each temperature, the Debye temperature at which the program's own
// Debye heat capacity gives the measured Cv, and how far it can be trusted.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sotra {

// R in J/(mol K), the 2018 CODATA value (exact since the 2019 SI).
inline constexpr double kGasConstant = 8.314462618;
// Above this kappa a theta says little: a 1% error in Cv moves it by more
// than 100%.
inline constexpr double kUntrustedKappa = 100.0;

struct ThetaRequest {
    float atoms_per_formula_unit = 0.0f;  // N, as the program holds it; positive
    bool joules = false;                  // Cv in J/(mol K) per mole of formula units, not Cv/R
    std::string_view source_name;         // the input's name in messages
};

struct ThetaPoint {
    float temperature = 0.0f;  // single precision, as the program holds it
    float theta = 0.0f;
    double kappa = 0.0;        // |d ln theta / d ln Cv|
};

struct ThetaTable {
    std::vector<ThetaPoint> points;    // in increasing temperature
    std::vector<std::string> notices;  // one line each: points left out, kappa above 100
    std::string error;                 // when not empty there is no table
};

// The conversion of the whole input (UTF-8 byte order mark, LF or CR LF
// line ends, a heading allowed as the first line that is neither blank nor
// a comment; measured_line.h has the rest).
//
// Every point must have a higher temperature than the one before it (in
// single precision, as the program holds them): the program interpolates
// in the order of the file, and an earlier temperature is more often a
// slip (two runs pasted together, 1.5 typed for 15) than data to sort.
//
// Cv/R is divided by the modes factor 3N as the program forms it (3 times
// N in single precision, rounded to single precision). A point with no
// theta is left out with a notice naming its line: a temperature not above
// 0, Cv not above 0, Cv/R at or above 3N, Cv/R above 3N f(10^-3) (the
// classical limit within 4.8e-8, where the function cannot tell theta from
// 0), or a temperature or theta outside the single-precision range the
// program reads.
//
// No table (`error` says why, naming the line where there is one): a line
// that is not a point and not the heading, a temperature not above the one
// before, no point at all, no point with a theta (the notices then say
// why), or more points with a theta than the program's 5000 pairs.
ThetaTable make_theta_table(std::string_view measured, const ThetaRequest& request);

}  // namespace sotra
