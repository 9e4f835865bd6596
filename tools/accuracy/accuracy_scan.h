// Measures the program's Debye heat capacity against the exact one over a
// grid of x = theta / T, region by region.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace sotra::accuracy {

// The regions of the approximation that hold a positive x, with their
// bounds; each bound belongs to the region below it. Region 1, x <= 0, is
// 0 by definition and has no exact counterpart.
struct Region {
    int number;
    double lower;  // excluded
    double upper;  // included
};

inline constexpr std::array<Region, 4> kRegions = {{
    {2, 0.0, 10.0},
    {3, 10.0, 15.0},
    {4, 15.0, 30.0},
    {5, 30.0, 1e300},
}};

// Index into kRegions of the region that holds x > 0.
std::size_t region_index(double x);

// x from 1e-6 to 100, evenly spaced in log x with points_per_decade points
// in every decade, together with each region bound, the next double above
// it and the points a relative 1e-9 on either side; sorted, no repeats.
std::vector<double> accuracy_grid(int points_per_decade);

inline constexpr int kDefaultPointsPerDecade = 20000;

// One point of the comparison. Relative errors are (approximate - exact) /
// exact. Cv/R is the single-precision value the run stores for one atom per
// formula unit, f times 3 rounded to single precision; for 2, 4, ... atoms
// the factor differs by a power of two and the relative error is the same.
struct Comparison {
    double x;
    double exact;                    // f(x), exact
    double approximate;              // debye_heat_capacity(x)
    double relative_error;           // of f
    double stored_relative_error;    // of Cv/R as stored
};

Comparison compare_at(double x);

// The largest relative errors in one region, by magnitude, with the x where
// each occurs.
struct RegionError {
    std::size_t points = 0;
    double largest = 0.0;  // signed
    double largest_at = 0.0;
    double stored_largest = 0.0;  // signed
    double stored_largest_at = 0.0;
};

// Per region of kRegions, over the given points.
std::array<RegionError, kRegions.size()> region_errors(const std::vector<Comparison>& points);

}  // namespace sotra::accuracy
