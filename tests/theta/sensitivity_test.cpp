#include "theta/sensitivity.h"

#include <cmath>

#include <gtest/gtest.h>

#include "calc/debye_heat_capacity.h"

namespace sotra {
namespace {

// |d ln x / d ln f| of the program's own function, by a central difference
// of relative width 2h, well inside one region.
double kappa_of_program_function(double x, double h) {
    const double ratio = std::log(debye_heat_capacity(x * (1 + h)) / debye_heat_capacity(x * (1 - h)));
    return std::fabs(std::log((1 + h) / (1 - h)) / ratio);
}

// Within each region kappa is what the program's own f gives: the model's
// identity and the fit agree to the fit's accuracy in its slope.
TEST(SensitivityTest, AgreesWithTheProgramsFunction) {
    const struct {
        double x;
        double tolerance;  // relative
    } cases[] = {
        {1.5, 1e-4}, {2.0, 1e-4}, {3.0, 1e-4}, {5.0, 1e-4}, {7.0, 1e-3}, {9.0, 1e-3},
        {11.0, 1e-4}, {12.65, 1e-4}, {14.0, 1e-4},
        {16.0, 1e-6}, {20.0, 1e-6}, {29.0, 1e-6},
        {31.0, 1e-6}, {50.0, 1e-6}, {1e4, 1e-6},
    };
    for (const auto& c : cases) {
        const double expected = kappa_of_program_function(c.x, 1e-5);
        EXPECT_NEAR(heat_capacity_sensitivity(c.x), expected, c.tolerance * expected) << "x = " << c.x;
    }
}

// Near the classical limit kappa = 10/x^2 + 3/14 + O(x^2): 10/x^2 alone is
// short by 3/14, which the series must give (catches a kappa formed from
// f - E with f the program's fit, whose slope at 0 is not the model's).
TEST(SensitivityTest, SmallXLimit) {
    for (const double x : {1e-3, 1e-2, 0.05}) {
        // The next term is 9.4e-5 x^2; the rest is the rounding of 10/x^2.
        EXPECT_NEAR(heat_capacity_sensitivity(x) - 10 / (x * x), 3.0 / 14, 2e-4 * x * x + 1e-14 / (x * x))
            << "x = " << x;
    }
    // Where kappa is near 100 the 3/14 is 0.2% of it.
    EXPECT_GT(heat_capacity_sensitivity(0.3) / (10 / 0.09) - 1, 1.9e-3);
}

// Where Cv goes as T^3 kappa is 1/3: the Einstein term has gone by x = 30.
TEST(SensitivityTest, ThirdInTheCubeRegion) {
    for (const double x : {30.0, 40.0, 100.0, 1e6, 1e99}) {
        EXPECT_NEAR(heat_capacity_sensitivity(x), 1.0 / 3, 1e-8) << "x = " << x;
        EXPECT_GE(heat_capacity_sensitivity(x), 1.0 / 3) << "x = " << x;
    }
    // At x = 15 it is not yet there.
    EXPECT_GT(heat_capacity_sensitivity(15.0), 1.0 / 3 + 1e-4);
}

// The series below x = 1 and the program's f above it meet without a step
// that shows in three digits.
TEST(SensitivityTest, SeriesMeetsTheFunctionAtOne) {
    const double below = heat_capacity_sensitivity(1.0);
    const double above = heat_capacity_sensitivity(std::nextafter(1.0, 2.0));
    EXPECT_NEAR(above, below, 5e-5 * below);
    EXPECT_NEAR(below, 10.0 + 3.0 / 14, 0.05);
}

}  // namespace
}  // namespace sotra
