// What the approximation means for a printed table: Cv/R as the run prints
// it against the exact Cv/R rounded to the same seven significant digits.
#pragma once

#include <string>

namespace sotra::accuracy {

struct PrintedPoint {
    std::string printed;  // the run's text, as in SOTRA.DAT
    std::string exact;    // exact Cv/R to seven significant digits, d.ddddddE+xx
    // printed - exact in units of the seventh significant digit of the
    // exact text; 0 when the two show the same digits.
    long long units = 0;
};

// One point of a run with a constant theta: x = theta / T formed in double
// precision from the single-precision values, Cv/R stored in single
// precision and written as the run writes it.
PrintedPoint printed_at(float theta, float atoms_per_formula_unit, float temperature);

}  // namespace sotra::accuracy
