// How far debye_heat_capacity is from the exact Debye heat capacity, with
// the GNU Scientific Library's D3 as the reference, on the grid the
// accuracy tool measures. The largest error of each region is pinned to a
// factor of two of its measured value, so that a wrong constant, a swapped
// region or a changed order of evaluation shows, while a different libm
// does not. Without the library there is no reference and the tests are
// skipped.
#include <gtest/gtest.h>

#ifdef SOTRA_HAVE_GSL
#include <cmath>
#include <string>
#include <vector>

#include "tools/accuracy/accuracy_scan.h"
#include "tools/accuracy/printed_difference.h"
#endif

namespace sotra {
namespace {

#ifndef SOTRA_HAVE_GSL
constexpr const char* kNoReference =
    "the GNU Scientific Library is not installed (Debian: libgsl-dev): no exact Debye function to measure against";
#endif

// The largest relative error (program - exact) / exact of each region as
// measured, and where.
struct Measured {
    int region;
    double largest;
    double at_x;
};

constexpr Measured kMeasured[] = {
    {2, -8.58e-5, 9.33},   // the rational fit of D3, at its worst
    {3, -1.29e-6, 13.85},  // the polynomial
    {4, -9.24e-11, 21.0},  // 77.92727282 is 4 pi^4 / 5 cut to ten digits
    {5, +3.26e-9, 30.0},   // the e^-x terms dropped at the bound
};

TEST(DebyeHeatCapacityAccuracyTest, LargestErrorOfEachRegionStaysWithinAFactorOfTwo) {
#ifndef SOTRA_HAVE_GSL
    GTEST_SKIP() << kNoReference;
#else
    std::vector<accuracy::Comparison> points;
    for (const double x : accuracy::accuracy_grid(accuracy::kDefaultPointsPerDecade)) {
        points.push_back(accuracy::compare_at(x));
    }
    const auto errors = accuracy::region_errors(points);
    ASSERT_EQ(errors.size(), std::size(kMeasured));
    for (std::size_t r = 0; r < errors.size(); ++r) {
        const Measured& want = kMeasured[r];
        ASSERT_EQ(accuracy::kRegions[r].number, want.region);
        const double ratio = errors[r].largest / want.largest;  // negative when the sign flipped
        EXPECT_TRUE(ratio >= 0.5 && ratio <= 2.0)
            << "region " << want.region << ": largest relative error " << errors[r].largest << " at x = "
            << errors[r].largest_at << ", measured " << want.largest << " at x = " << want.at_x;
    }
#endif
}

// What a printed table shows, for the run with theta 345 K and two atoms
// per formula unit. The exact values were checked with 40-digit arithmetic.
struct PrintedCase {
    float temperature;
    const char* printed;
    const char* exact;
    long long units;
};

constexpr PrintedCase kPrinted[] = {
    {37.0f, "5.527443E-01", "5.527917E-01", -474},  // region 2 near its worst
    {1000.0f, "5.964446", "5.964444E+00", 2},       // fixed point, unit 1e-6
    {11.57f, "1.763532E-02", "1.763533E-02", -1},   // region 4: only the rounding
    {20.0f, "9.107779E-02", "9.107779E-02", 0},           // as in the README example
};

TEST(DebyeHeatCapacityAccuracyTest, PrintedValueAgainstTheExactOne) {
#ifndef SOTRA_HAVE_GSL
    GTEST_SKIP() << kNoReference;
#else
    for (const PrintedCase& row : kPrinted) {
        const accuracy::PrintedPoint point = accuracy::printed_at(345.0f, 2.0f, row.temperature);
        EXPECT_EQ(point.printed.substr(point.printed.find_first_not_of(' ')), row.printed) << row.temperature;
        EXPECT_EQ(point.exact, row.exact) << row.temperature;
        EXPECT_EQ(point.units, row.units) << row.temperature;
    }
#endif
}

}  // namespace
}  // namespace sotra
