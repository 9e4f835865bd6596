/*
 * For one point of a constant-theta run, forms x and the single-precision Cv/R the way the run
 * does and formats it with the run's writer. It also prints the exact Cv/R with "%.6E". It then
 * counts how many units of the seventh significant digit separate the two texts once both are read
 * back.
 */
#include "tools/accuracy/printed_difference.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "calc/debye_heat_capacity.h"
#include "records/free_format_writer.h"
#include "tools/accuracy/exact_debye.h"

namespace sotra::accuracy {

PrintedPoint printed_at(float theta, float atoms_per_formula_unit, float temperature) {
    const double x = static_cast<double>(theta) / static_cast<double>(temperature);
    const float modes_factor = static_cast<float>(static_cast<double>(atoms_per_formula_unit) * 3.0);
    const float cv_over_r = static_cast<float>(debye_heat_capacity(x) * static_cast<double>(modes_factor));
    const double exact = exact_debye_heat_capacity(x) * static_cast<double>(modes_factor);

    PrintedPoint point;
    point.printed = free_format_real(cv_over_r);
    char text[32];
    std::snprintf(text, sizeof text, "%.6E", exact);
    point.exact = text;
    // Both texts hold at most seven significant digits, so they read back
    // closely enough to count the units between them.
    const long exponent = std::strtol(std::strchr(text, 'E') + 1, nullptr, 10);
    // For exact text "1.234567E+00" the exponent is 0 and the unit is 1e-6. A printed 1.234568
    // then gives units = 1.
    const double unit = std::pow(10.0, static_cast<double>(exponent - 6));
    // llround absorbs the small error left from reading both decimal texts back into doubles.
    point.units = std::llround((std::strtod(point.printed.c_str(), nullptr) - std::strtod(text, nullptr)) / unit);
    return point;
}

}  // namespace sotra::accuracy
