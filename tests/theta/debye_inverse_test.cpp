#include "theta/debye_inverse.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "calc/debye_heat_capacity.h"
#include "theta/sensitivity.h"

namespace sotra {
namespace {

double f(double x) { return debye_heat_capacity(x); }
double up(double x) { return std::nextafter(x, 1e300); }
double down(double x) { return std::nextafter(x, 0.0); }

// The result is one of two neighbouring doubles between which f passes the
// value, f(low) >= value > f(high), and the one of them whose f is nearer.
::testing::AssertionResult is_root_to_the_last_bit(double value, const DebyeInverse& inverse) {
    if (inverse.outcome != DebyeInverse::Outcome::found) return ::testing::AssertionFailure() << "no root";
    const double x = inverse.x;
    double low = x;
    double high = up(x);
    if (!(f(low) >= value && value > f(high))) {
        low = down(x);
        high = x;
    }
    if (!(f(low) >= value && value > f(high))) {
        return ::testing::AssertionFailure() << "f does not pass " << value << " next to x = " << x;
    }
    const double nearer = f(low) - value <= value - f(high) ? low : high;
    if (nearer != x) return ::testing::AssertionFailure() << "x = " << x << " is not the nearer of its neighbours";
    return ::testing::AssertionSuccess();
}

// The values f takes at points in every region, and values between.
TEST(DebyeInverseTest, RootToTheLastBitInEveryRegion) {
    for (const double x : {1e-3, 2e-3, 0.01, 0.1, 0.345, 1.0, 2.5, 5.0, 9.33, 9.999, 10.5, 12.65, 14.9,
                           15.5, 20.0, 29.9, 30.5, 34.5, 100.0, 1e4, 1e10, 1e50, 1e99}) {
        const double value = f(x);
        const DebyeInverse inverse = invert_debye_heat_capacity(value);
        EXPECT_TRUE(is_root_to_the_last_bit(value, inverse)) << "x = " << x;
        // The root is x itself but for the rounding of f, a few 1e-16 of
        // it and 1e-16/x below x = 1 (where e^x - 1 loses digits), which
        // moves the root by kappa times as much.
        const double rounding = 4e-15 * (1 + 1 / x);
        EXPECT_NEAR(inverse.x, x, x * heat_capacity_sensitivity(x) * rounding) << "x = " << x;
    }
    for (const double value : {0.999999, 0.9, 0.5, 0.1, 0.05, 0.01, 1e-3, 1e-6, 1e-20, 1e-200}) {
        EXPECT_TRUE(is_root_to_the_last_bit(value, invert_debye_heat_capacity(value))) << value;
    }
}

// At x = 10 and 15, f steps down on the way up: a value inside the step has
// no root, and x is the bound or the double just above it.
TEST(DebyeInverseTest, InsideAStepDownTheBound) {
    for (const double bound : {10.0, 15.0}) {
        const double above = f(up(bound));
        const double step = f(bound) - above;
        ASSERT_GT(step, bound == 10.0 ? 4.8e-7 : 6.3e-9) << bound;
        ASSERT_LT(step, bound == 10.0 ? 5.0e-7 : 6.5e-9) << bound;
        for (const double share : {0.01, 0.25, 0.4, 0.6, 0.75, 0.99}) {
            const double value = above + share * step;
            const DebyeInverse inverse = invert_debye_heat_capacity(value);
            EXPECT_TRUE(is_root_to_the_last_bit(value, inverse)) << bound << ", " << share;
            // The nearer side in f: the bound for the upper half of the step.
            EXPECT_EQ(inverse.x, share >= 0.5 ? bound : up(bound)) << bound << ", " << share;
        }
        // Just outside the step the roots are near the bound, on its own side.
        const double below_root = invert_debye_heat_capacity(f(bound) * (1 + 1e-9)).x;
        const double above_root = invert_debye_heat_capacity(above * (1 - 1e-9)).x;
        EXPECT_LT(below_root, bound);
        EXPECT_GT(below_root, bound * (1 - 1e-8));
        EXPECT_GT(above_root, bound);
        EXPECT_LT(above_root, bound * (1 + 1e-8));
    }
}

// At x = 30, f steps up by about 1e-11: a value within that step is taken
// on both sides, and x is either root, all within 1.2e-9 of 30.
TEST(DebyeInverseTest, InsideTheStepUpAtThirtyEitherRoot) {
    const double at = f(30.0);
    const double above = f(up(30.0));
    ASSERT_GT(above - at, 0.8e-11);
    ASSERT_LT(above - at, 1.2e-11);
    for (const double share : {0.1, 0.5, 0.9}) {
        const double value = at + share * (above - at);
        const DebyeInverse inverse = invert_debye_heat_capacity(value);
        EXPECT_TRUE(is_root_to_the_last_bit(value, inverse)) << share;
        EXPECT_NEAR(inverse.x, 30.0, 30.0 * 1.2e-9) << share;
    }
}

TEST(DebyeInverseTest, ValuesOutsideTheSearch) {
    // Above f(10^-3) = 1 - 4.8e-8: the classical limit as far as f can tell.
    const double top = f(kSmallestX);
    EXPECT_NEAR(1.0 - top, 4.8e-8, 0.05e-8);
    EXPECT_EQ(invert_debye_heat_capacity(top).outcome, DebyeInverse::Outcome::found);
    EXPECT_NEAR(invert_debye_heat_capacity(top).x, kSmallestX, 1e-5 * kSmallestX);
    for (const double value : {up(top), 1.0 - 1e-9, 1.0, 2.0, std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_EQ(invert_debye_heat_capacity(value).outcome, DebyeInverse::Outcome::above_range) << value;
    }
    // At or below f(10^100), about 7.8e-299.
    for (const double value : {f(kLargestX), 1e-300, 0.0, -1.0}) {
        EXPECT_EQ(invert_debye_heat_capacity(value).outcome, DebyeInverse::Outcome::below_range) << value;
    }
}

// Below 10^-3 f is no longer one-to-one: it rises above 1 and wanders by
// more than its fall, which is why the search starts at 10^-3.
TEST(DebyeInverseTest, BelowTheSearchTheFunctionIsNotMonotonic) {
    EXPECT_GT(f(3e-5), 1.0);
    EXPECT_GT(f(3e-5), f(1e-5));
    // Above, it falls at every step of 10^-5 of x up to 50.
    double previous = f(kSmallestX);
    for (double x = kSmallestX * (1 + 1e-5); x < 50.0; x *= 1 + 1e-5) {
        const double value = f(x);
        ASSERT_LT(value, previous) << "x = " << x;
        previous = value;
    }
}

}  // namespace
}  // namespace sotra
