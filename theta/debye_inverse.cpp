#include "theta/debye_inverse.h"

#include <bit>
#include <cstdint>

#include "calc/debye_heat_capacity.h"

namespace sotra {
namespace {

// Positive doubles run in the order of their bit patterns.
std::uint64_t pattern(double x) { return std::bit_cast<std::uint64_t>(x); }
double from_pattern(std::uint64_t bits) { return std::bit_cast<double>(bits); }

}  // namespace

DebyeInverse invert_debye_heat_capacity(double value) {
    DebyeInverse inverse;
    // 1. The bracket: f(low) >= value > f(high). A NaN fails the first test.
    if (!(debye_heat_capacity(kSmallestX) >= value)) {
        inverse.outcome = DebyeInverse::Outcome::above_range;
        return inverse;
    }
    if (!(debye_heat_capacity(kLargestX) < value)) {
        inverse.outcome = DebyeInverse::Outcome::below_range;
        return inverse;
    }
    // 2. Halve the doubles between the two until they are neighbours: at
    //    most 62 steps.
    std::uint64_t low = pattern(kSmallestX);
    std::uint64_t high = pattern(kLargestX);
    while (high - low > 1) {
        const std::uint64_t middle = low + (high - low) / 2;
        if (debye_heat_capacity(from_pattern(middle)) >= value) {
            low = middle;
        } else {
            high = middle;
        }
    }
    // 3. The nearer of the two.
    const double below = from_pattern(low);
    const double above = from_pattern(high);
    const bool take_below = debye_heat_capacity(below) - value <= value - debye_heat_capacity(above);
    inverse.x = take_below ? below : above;
    return inverse;
}

}  // namespace sotra
