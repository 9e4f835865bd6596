#include "theta/program_theta.h"

#include <cmath>
#include <limits>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "records/free_format_writer.h"
#include "theta/debye_inverse.h"
#include "theta/number_field.h"
#include "theta/sensitivity.h"

namespace sotra {
namespace {

// A point as the program writes it to SOTRA.DAT, at temperature t from a
// table theta, turned back: the theta chosen gives back the printed Cv/R.
// Rounding x t to single precision alone fails this for about one point in
// 250, nearly all where kappa is near 1/3 (catches dropping the choice).
TEST(ProgramThetaTest, GivesBackThePrintedHeatCapacity) {
    std::mt19937_64 random(20240623);
    std::uniform_real_distribution<double> log_t(std::log(0.5), std::log(3000.0));
    std::uniform_real_distribution<double> log_theta(std::log(50.0), std::log(2000.0));
    int checked = 0;
    for (const float atoms : {1.0f, 2.0f, 1.1f}) {
        const float modes_factor = static_cast<float>(3.0 * static_cast<double>(atoms));
        for (int i = 0; i < 4000; ++i) {
            const float t = static_cast<float>(std::exp(log_t(random)));
            const float theta = static_cast<float>(std::exp(log_theta(random)));
            const std::string printed = free_format_real(program_heat_capacity(theta, t, modes_factor));
            // Read as the command reads it: the decimal to double precision.
            const double cv_over_r = read_number_field(printed.substr(printed.find_first_not_of(' '))).value;
            const DebyeInverse inverse = invert_debye_heat_capacity(cv_over_r / static_cast<double>(modes_factor));
            if (inverse.outcome != DebyeInverse::Outcome::found) continue;  // at the classical limit
            if (heat_capacity_sensitivity(inverse.x) >= 100) continue;
            const float chosen = program_theta(inverse.x, t, modes_factor, cv_over_r);
            EXPECT_EQ(free_format_real(program_heat_capacity(chosen, t, modes_factor)), printed)
                << "T = " << t << ", theta = " << theta << ", chosen " << chosen;
            // Still theta = x t to within a few units of its last place.
            EXPECT_NEAR(chosen, inverse.x * t, 3 * (std::nextafter(chosen, 1e30f) - chosen));
            ++checked;
        }
    }
    EXPECT_GT(checked, 10000);
}

TEST(ProgramThetaTest, BeyondSinglePrecisionIsZero) {
    EXPECT_EQ(program_theta(1e30, 1e10f, 3.0f, 1e-80), 0.0f);
    EXPECT_EQ(program_theta(1e-3, std::numeric_limits<float>::denorm_min(), 3.0f, 3.0), 0.0f);
    EXPECT_GT(program_theta(1e28, 1e10f, 3.0f, 1e-80), 0.0f);
}

}  // namespace
}  // namespace sotra
