/*
 * Measures the program's Debye heat capacity against the library-based exact value over a
 * log-spaced grid of x and keeps the worst relative errors in each region of kRegions.
 * accuracy_grid builds the sorted x values. compare_at evaluates one x, both as f and as the
 * single-precision Cv/R the run stores. region_errors then folds a vector of those comparisons
 * into one RegionError per region, choosing the region with region_index.
 */
#include "tools/accuracy/accuracy_scan.h"

#include <algorithm>
#include <cmath>

#include "calc/debye_heat_capacity.h"
#include "tools/accuracy/exact_debye.h"

namespace sotra::accuracy {

std::size_t region_index(double x) {
    std::size_t index = 0;
    while (index + 1 < kRegions.size() && x > kRegions[index].upper) ++index;
    return index;
}

std::vector<double> accuracy_grid(int points_per_decade) {
    constexpr int kLowestDecade = -6;
    constexpr int kDecades = 8;  // up to 100
    std::vector<double> grid;
    const int steps = kDecades * points_per_decade;
    grid.reserve(static_cast<std::size_t>(steps) + 1 + 5 * (kRegions.size() - 1));
    for (int i = 0; i <= steps; ++i) {
        // The exponent runs from -6 to -6 + kDecades in steps of 1/points_per_decade. With 20000
        // points per decade, i = 20000 gives 10^-5 and i = steps gives 10^2.
        grid.push_back(std::pow(10.0, kLowestDecade + static_cast<double>(i) / points_per_decade));
    }
    for (std::size_t r = 0; r + 1 < kRegions.size(); ++r) {
        const double bound = kRegions[r].upper;
        for (const double x : {bound * (1.0 - 1e-9), bound, std::nextafter(bound, 2.0 * bound), bound * (1.0 + 1e-9)}) {
            grid.push_back(x);
        }
    }
    std::sort(grid.begin(), grid.end());
    // The near-bound points can coincide with each other or with a log point, so sorting first
    // lets unique drop every repeat.
    grid.erase(std::unique(grid.begin(), grid.end()), grid.end());
    return grid;
}

Comparison compare_at(double x) {
    Comparison point;
    point.x = x;
    point.exact = exact_debye_heat_capacity(x);
    point.approximate = debye_heat_capacity(x);
    point.relative_error = (point.approximate - point.exact) / point.exact;
    // As the run forms Cv/R: the double result times the single-precision
    // modes factor, stored in single precision.
    const float modes_factor = 3.0f;
    const float stored = static_cast<float>(point.approximate * static_cast<double>(modes_factor));
    const double exact_cv = point.exact * 3.0;
    point.stored_relative_error = (static_cast<double>(stored) - exact_cv) / exact_cv;
    return point;
}

std::array<RegionError, kRegions.size()> region_errors(const std::vector<Comparison>& points) {
    std::array<RegionError, kRegions.size()> errors{};
    for (const Comparison& point : points) {
        RegionError& region = errors[region_index(point.x)];
        ++region.points;
        // The test is written as the negation of <=, so an equal magnitude keeps the earlier x. A
        // NaN error is still recorded, because any comparison with NaN is false.
        if (!(std::fabs(point.relative_error) <= std::fabs(region.largest))) {
            region.largest = point.relative_error;
            region.largest_at = point.x;
        }
        if (!(std::fabs(point.stored_relative_error) <= std::fabs(region.stored_largest))) {
            region.stored_largest = point.stored_relative_error;
            region.stored_largest_at = point.x;
        }
    }
    return errors;
}

}  // namespace sotra::accuracy
