/*
 * Picks the single-precision theta to write for one point. It tries the float that x t rounds to
 * and up to two floats on each side, and scores each by how far the program's own Cv/R
 * (program_heat_capacity) lands from the target. The closest wins.
 */
#include "theta/program_theta.h"

#include <cmath>
#include <initializer_list>
#include <limits>

#include "calc/debye_heat_capacity.h"

namespace sotra {

float program_heat_capacity(float theta, float t, float modes_factor) {
    const double x = static_cast<double>(theta) / static_cast<double>(t);
    return static_cast<float>(debye_heat_capacity(x) * static_cast<double>(modes_factor));
}

float program_theta(double x, float t, float modes_factor, double cv_over_r) {
    constexpr float kLargest = std::numeric_limits<float>::max();
    constexpr int kReach = 2;
    const double exact = x * static_cast<double>(t);
    // Single precision cannot hold it: rounding gives an infinity or zero.
    if (!(exact <= static_cast<double>(kLargest))) return 0.0f;
    const float nearest = static_cast<float>(exact);
    if (nearest == 0.0f) return 0.0f;

    float best = nearest;
    double best_miss = std::fabs(static_cast<double>(program_heat_capacity(nearest, t, modes_factor)) - cv_over_r);
    double best_distance = std::fabs(static_cast<double>(nearest) - exact);
    // Direction 0 walks down from nearest and the largest float walks up, each for at most kReach
    // steps.
    for (const float direction : {0.0f, kLargest}) {
        float candidate = nearest;
        for (int step = 0; step < kReach; ++step) {
            const float next = std::nextafter(candidate, direction);
            // Stops at the top of the float range, where nextafter stays put, and before zero,
            // which the caller rejects as no theta.
            if (next == candidate || next == 0.0f) break;
            candidate = next;
            const double miss =
                std::fabs(static_cast<double>(program_heat_capacity(candidate, t, modes_factor)) - cv_over_r);
            const double distance = std::fabs(static_cast<double>(candidate) - exact);
            // Equal misses are broken by closeness to x t, so nearest is kept unless a neighbour
            // is strictly better.
            if (miss < best_miss || (miss == best_miss && distance < best_distance)) {
                best = candidate;
                best_miss = miss;
                best_distance = distance;
            }
        }
    }
    return best;
}

}  // namespace sotra
