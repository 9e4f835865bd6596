/*
 * Checks make_theta_table, which reads a whole text of measured data together with N, the joules
 * flag and a name for its messages. It gives either points (temperature, theta, kappa) with
 * notices, or an error with neither. A first unreadable line that does not begin with a number is
 * taken as a heading. Comments and blank lines are passed over. Points that give no theta are left
 * out with a notice that cites their line. Temperatures must rise strictly, also in single
 * precision and also across left-out points, and at most 5000 points may give a theta.
 */
#include "theta/theta_table.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "records/free_format_writer.h"
#include "theta/program_theta.h"

namespace sotra {
namespace {

ThetaTable table_of(const std::string& measured, float atoms = 1.0f, bool joules = false) {
    return make_theta_table(measured, {atoms, joules, "data"});
}

// Reduces a table to its temperatures, so a case can state which lines became points.
std::vector<float> temperatures_of(const ThetaTable& table) {
    std::vector<float> temperatures;
    for (const ThetaPoint& point : table.points) temperatures.push_back(point.temperature);
    return temperatures;
}

// A line of SOTRA.DAT as the program writes it for theta at t.
std::string program_line(float t, float theta, float atoms) {
    // 3N is formed in double and rounded to float; N = 2 gives 6.
    const float modes_factor = static_cast<float>(3.0 * static_cast<double>(atoms));
    // CR LF line ends, and the program's own free-format texts of T and Cv/R.
    return free_format_real(t) + " " + free_format_real(program_heat_capacity(theta, t, modes_factor)) + "\r\n";
}

// What is read and what is passed over, with the points' temperatures.
TEST(ThetaTableTest, LinesReadAndPassedOver) {
    const struct {
        const char* what;
        std::string measured;
        std::vector<float> temperatures;
    } cases[] = {
        {"plain", "10 0.05\n20 0.3\n", {10, 20}},
        {"CR LF, no line end at the end", "10 0.05\r\n20 0.3", {10, 20}},
        {"heading", "T Cv/R\n10 0.05\n20 0.3\n", {10, 20}},
        {"heading after comments and blank lines", "# copper\n\n  \nT,Cv\n10,0.05\n", {10}},
        {"byte order mark before the heading", "\xEF\xBB\xBFT;Cv\n10;0.05\n", {10}},
        {"byte order mark before a point", "\xEF\xBB\xBF" "10 0.05\n", {10}},
        {"comments and blank lines between", "10 0.05\n# gap\n\n20 0.3\n", {10, 20}},
        {"further columns", "10 0.05 0.001 run A\n20 0.3 0.002 run B\n", {10, 20}},
        {"single-precision temperatures", "4.215 0.001\n", {4.215f}},
    };
    for (const auto& c : cases) {
        const ThetaTable table = table_of(c.measured);
        EXPECT_EQ(table.error, "") << c.what;
        EXPECT_EQ(table.notices, std::vector<std::string>()) << c.what;
        EXPECT_EQ(temperatures_of(table), c.temperatures) << c.what;
    }
}

// The program's own SOTRA.DAT lines for theta = 345 and N = 2 give theta
// back within kappa x 1e-6 (seven printed digits of Cv/R), and kappa goes
// from 1/3 at low T to about 10/x^2 at high T.
TEST(ThetaTableTest, ProgramsLinesGiveItsThetaBack) {
    std::string measured;
    // t takes the values 1, 38, ..., 1000, which is 1 + 27 steps of 37, hence 28 points.
    for (int t = 1; t <= 1000; t += 37) measured += program_line(static_cast<float>(t), 345.0f, 2.0f);
    const ThetaTable table = table_of(measured, 2.0f);
    ASSERT_EQ(table.error, "");
    ASSERT_EQ(table.points.size(), 28u);
    for (const ThetaPoint& point : table.points) {
        // Seven printed digits put about 1e-6 relative error in Cv/R, and kappa turns that into
        // kappa times as much relative error in theta.
        EXPECT_NEAR(point.theta, 345.0, 345.0 * point.kappa * 1e-6) << "T = " << point.temperature;
    }
    // At T = 1, x = 345 lies in the T^3 region, where kappa is 1/3.
    EXPECT_NEAR(table.points.front().kappa, 1.0 / 3, 1e-6);
    const double x = 345.0 / 1000.0;
    // At T = 1000, x = 0.345 and 10/x^2 + 3/14 = 84.02 + 0.21, about 84.2.
    EXPECT_NEAR(table.points.back().kappa, 10 / (x * x) + 3.0 / 14, 0.01);
}

// Cv in J/(mol K) per mole of formula units is Cv/R times R.
TEST(ThetaTableTest, JoulesAreDividedByR) {
    const ThetaTable in_r = table_of("10 0.05\n100 2.5\n", 2.0f);
    // The same values times R = 8.314462618: 0.05 R = 0.4157231309 and 2.5 R = 20.786156545.
    const ThetaTable in_joules = table_of("10 0.4157231309\n100 20.786156545\n", 2.0f, true);
    ASSERT_EQ(in_joules.error, "");
    ASSERT_EQ(in_joules.points.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_NEAR(in_joules.points[i].theta, in_r.points[i].theta, 1e-6 * in_r.points[i].theta);
    }
}

// Every point without a theta is left out with its line and reason; the
// others make the table.
TEST(ThetaTableTest, PointsLeftOut) {
    const std::string measured =
        "T Cv\n"
        "-1 0.5\n"
        "1e-50 0.5\n"
        "1 0\n"
        "2 -0.1\n"
        "3 1e-3\n"
        "300 3\n"
        "400 3.5\n"
        "500 2.99999999\n"
        "600 2.9\n"
        "1e30 1e-40\n"
        "1e39 2.95\n";
    const ThetaTable table = table_of(measured);
    EXPECT_EQ(table.error, "");
    EXPECT_EQ(temperatures_of(table), (std::vector<float>{3, 600}));
    const std::vector<std::string> notices = {
        "data line 2: left out: the temperature -1 is not above 0 K",
        "data line 3: left out: the temperature 1e-50 is outside the single-precision range that sotra reads",
        "data line 4: left out: Cv/R = 0 is not above 0",
        "data line 5: left out: Cv/R = -0.1 is not above 0",
        "data line 7: left out: Cv/R = 3 is at or above the classical limit 3N = 3",
        "data line 8: left out: Cv/R = 3.5 is at or above the classical limit 3N = 3",
        "data line 9: left out: Cv/R = 2.99999999 is within 4.8e-08 of the classical limit 3N = 3: theta would "
        "be below T/1000, where the heat capacity cannot tell it from 0",
        "data line 11: left out: Cv/R = 1e-40 gives a theta outside the single-precision range that sotra reads",
        "data line 12: left out: the temperature 1e39 is outside the single-precision range that sotra reads",
    };
    EXPECT_EQ(table.notices, notices);
}

TEST(ThetaTableTest, LimitsInJoules) {
    const ThetaTable table = table_of("10 0\n20 50\n30 20\n", 2.0f, true);
    EXPECT_EQ(table.error, "");
    const std::vector<std::string> notices = {
        "data line 1: left out: Cv = 0 J/(mol K) is not above 0",
        "data line 2: left out: Cv = 50 J/(mol K) is at or above the classical limit 3NR = 49.8867757 J/(mol K)",
    };
    EXPECT_EQ(table.notices, notices);
}

// Near the classical limit theta says little: such points are counted.
TEST(ThetaTableTest, HighKappaCounted) {
    // With N = 1, 2.99 is 0.9967 of the limit, where x is small and kappa exceeds 100. The notice
    // says "its theta" for one point and "their theta" for more.
    const ThetaTable one = table_of("10 0.05\n700 2.99\n");
    ASSERT_EQ(one.points.size(), 2u);
    EXPECT_GT(one.points[1].kappa, 100);
    EXPECT_EQ(one.notices, std::vector<std::string>{"1 of 2 points have kappa above 100 (the third column): a 1% "
                                                    "error in Cv moves its theta by more than 100%"});
    const ThetaTable two = table_of("10 0.05\n20 0.3\n700 2.99\n800 2.995\n");
    EXPECT_EQ(two.notices, std::vector<std::string>{"2 of 4 points have kappa above 100 (the third column): a 1% "
                                                    "error in Cv moves their theta by more than 100%"});
    // 2.9 is far enough from the limit 3 to leave kappa below 100, so no notice is given.
    EXPECT_EQ(table_of("10 0.05\n300 2.9\n").notices, std::vector<std::string>());
}

// No table, and no notice beside the one error, except where every point
// was left out: the notices then say why.
TEST(ThetaTableTest, Errors) {
    const struct {
        const char* what;
        std::string measured;
        std::string error;
    } cases[] = {
        {"a word after the first line", "10 0.05\nabc def\n",
         "data line 2: expected a temperature in K as the first field, found \"abc\""},
        {"a second heading", "T Cv\nK 1\n10 0.05\n",
         "data line 2: expected a temperature in K as the first field, found \"K\""},
        {"the first line a number and a word", "-1 0.5\n10 x\n",
         "data line 2: expected Cv/R as the second field, found \"x\""},
        {"a heading starting with a number", "2 K to 300 K\n10 0.05\n",
         "data line 1: expected Cv/R as the second field, found \"K\""},
        {"a temperature below the one before", "10 0.05\n20 0.3\n15 0.2\n",
         "data line 3: the temperature 15 is not above 20 on line 2: the temperatures must increase"},
        {"a temperature repeated", "10 0.05\n# again\n10.0 0.06\n",
         "data line 3: the temperature 10.0 is not above 10 on line 1: the temperatures must increase"},
        {"order counts points left out too", "10 0\n5 0.01\n",
         "data line 2: the temperature 5 is not above 10 on line 1: the temperatures must increase"},
        {"the same in single precision", "10 0.05\n10.0000001 0.06\n",
         "data line 2: the temperature 10.0000001 is the same as 10 on line 1 in single precision, as sotra "
         "holds temperatures: the temperatures must increase"},
        {"empty", "", "data: no point: lines holding a temperature in K and Cv/R were expected"},
        {"a heading alone", "T Cv\n\n# none\n",
         "data: no point: lines holding a temperature in K and Cv/R were expected"},
    };
    // Every error leaves no points and no notices. The repeated-temperature cases quote the later
    // text as written ("10.0", "10.0000001"), and the single-precision case names the rounding as
    // the reason.
    for (const auto& c : cases) {
        const ThetaTable table = table_of(c.measured);
        EXPECT_EQ(table.error, c.error) << c.what;
        EXPECT_TRUE(table.points.empty()) << c.what;
        EXPECT_TRUE(table.notices.empty()) << c.what;
    }
}

// A notice made before the error is dropped with the table.
TEST(ThetaTableTest, AnErrorDropsTheNotices) {
    const ThetaTable table = table_of("-1 0.5\n10 0.05\nabc\n");
    EXPECT_EQ(table.error, "data line 3: expected a temperature in K as the first field, found \"abc\"");
    EXPECT_TRUE(table.notices.empty());
}

TEST(ThetaTableTest, NoThetaKeepsTheReasons) {
    // An error after every point was left out keeps the notices, unlike the other errors. Its
    // message also differs from the one for a text with no point lines at all.
    const ThetaTable table = table_of("T Cv\n10 0\n20 3\n");
    EXPECT_EQ(table.error, "data: no point gives a theta");
    EXPECT_EQ(table.notices, (std::vector<std::string>{
                                 "data line 2: left out: Cv/R = 0 is not above 0",
                                 "data line 3: left out: Cv/R = 3 is at or above the classical limit 3N = 3",
                             }));
}

// The program reads at most 5000 pairs: 5000 make a table, 5001 none, and
// points left out do not count.
TEST(ThetaTableTest, AtMostTheProgramsPairs) {
    // "0 1" is left out because its temperature is not above 0. It therefore counts neither toward
    // the 5000 nor against the order, since 1 is above 0.
    std::string measured = "0 1\n";
    for (int i = 1; i <= 5000; ++i) measured += std::to_string(i) + " 0.5\n";
    const ThetaTable full = table_of(measured);
    EXPECT_EQ(full.error, "");
    EXPECT_EQ(full.points.size(), 5000u);
    measured += "5001 0.5\n";
    const ThetaTable over = table_of(measured);
    EXPECT_EQ(over.error, "data: 5001 points give a theta, more than the 5000 pairs sotra reads");
    EXPECT_TRUE(over.points.empty());
    EXPECT_TRUE(over.notices.empty());
}

}  // namespace
}  // namespace sotra
