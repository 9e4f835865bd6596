#include "theta/theta_file.h"

#include <bit>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "calc/debye_temperature_table.h"
#include "records/text_channel.h"
#include "tests/support/temp_dir.h"

namespace sotra {
namespace {

TEST(ThetaFileTest, Layout) {
    const ThetaPoint points[] = {{2.0f, 344.99997f, 1.0 / 3}, {300.0f, 338.0f, 9.87}, {4.215f, 1.5e10f, 1234.4}};
    EXPECT_EQ(theta_file_text(points),
              std::string(kThetaHeading) + "\n"
              "           2     344.99997       0.333\n"
              "         300           338        9.87\n"
              "       4.215       1.5e+10        1234\n");
    EXPECT_EQ(theta_file_text({}), std::string(kThetaHeading) + "\n");
}

// The heading is words of letters: nothing in it can start a value, make
// a null or a repeat, or end a read early, so the program drops it whole.
TEST(ThetaFileTest, HeadingIsPlainWords) {
    for (const char c : kThetaHeading) {
        EXPECT_TRUE((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == ' ') << "'" << c << "'";
    }
}

// The program's own load of the file gives back every single-precision T
// and theta exactly, the heading skipped: round values, values whose
// shortest text has nine digits, the smallest and nearly the largest.
TEST(ThetaFileTest, ProgramLoadsTheSameValues) {
    std::vector<ThetaPoint> points;
    std::mt19937 random(23);
    std::uniform_int_distribution<std::uint32_t> pattern(0x0080'0000, 0x7F7F'FFFE);
    points.push_back({std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::min(), 0.5});
    for (int i = 0; i < 2000; ++i) {
        // Increasing temperatures, any theta.
        const float t = static_cast<float>(i + 1) * 0.7f;
        points.push_back({t, std::bit_cast<float>(pattern(random)), 1.0});
    }
    points.push_back({1e30f, std::nextafter(std::numeric_limits<float>::max(), 0.0f), 1.0 / 3});

    testing_support::TempDir dir;
    const std::string path = dir.file("theta.dat");
    testing_support::write_file(path, theta_file_text(points));
    DebyeTemperatureTable table;
    table.count = 1;
    static_cast<void>(load_debye_temperatures(table, path));

    ASSERT_EQ(table.count, static_cast<std::int32_t>(points.size()));
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_EQ(std::bit_cast<std::uint32_t>(table.temperatures[i]), std::bit_cast<std::uint32_t>(points[i].temperature))
            << "pair " << i + 1;
        EXPECT_EQ(std::bit_cast<std::uint32_t>(table.debye_temperatures[i]), std::bit_cast<std::uint32_t>(points[i].theta))
            << "pair " << i + 1;
    }
    close_channel(10);
}

}  // namespace
}  // namespace sotra
