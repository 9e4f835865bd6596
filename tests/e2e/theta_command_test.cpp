// sotra-theta as a user runs it: on the SOTRA.DAT of the program's own
// runs, whose theta it must give back and whose output the program must
// read into the same SOTRA.DAT; on standard input; and on every kind of
// bad command line and bad data, each with its message and status.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "calc/debye_temperature_table.h"
#include "records/number_conversion.h"
#include "run_fixture.h"
#include "tests/support/temp_dir.h"
#include "theta/theta_file.h"

#ifndef SOTRA_THETA_EXECUTABLE
#error "SOTRA_THETA_EXECUTABLE must name the built sotra-theta command"
#endif
#ifndef SOTRA_THETA_VERSION
#error "SOTRA_THETA_VERSION must hold the project's version"
#endif

namespace sotra {
namespace {

const std::string kUsage = "usage: sotra-theta [--joules] N [FILE]\nsotra-theta --help tells more.\n";

struct OutputPoint {
    float temperature;
    float theta;
    double kappa;
};

// The lines of the command's output after its heading; T and theta read as
// the program reads numbers.
std::vector<OutputPoint> points_of(const std::string& output) {
    std::istringstream lines(output);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, kThetaHeading);
    std::vector<OutputPoint> points;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string t, theta, kappa;
        fields >> t >> theta >> kappa;
        const ConvertedReal t_read = convert_real(t);
        const ConvertedReal theta_read = convert_real(theta);
        EXPECT_TRUE(t_read.ok && theta_read.ok) << line;
        points.push_back({t_read.value, theta_read.value, std::stod(kappa)});
    }
    return points;
}

class ThetaCommand : public EndToEnd {
protected:
    E2eRun theta(std::vector<std::string> arguments, std::string_view input = "") {
        E2eRunOptions options;
        options.executable = SOTRA_THETA_EXECUTABLE;
        options.arguments = std::move(arguments);
        return run_sotra(dir_, input, options);
    }

    // The program's run with the answers, and the SOTRA.DAT it wrote.
    std::string program_results(std::string_view answers) {
        const E2eRun run = this->run(answers);
        EXPECT_TRUE(run.exited && run.exit_status == 0) << run.describe();
        return dir_.read_file("SOTRA.DAT");
    }
};

// The run 1 1 1000 / 2 345 turned back: theta = 345 at every point within
// kappa x 1e-6 (the seven printed digits of Cv/R are all there is), and the
// program given the output as its data file writes the same SOTRA.DAT, byte
// for byte (kappa stays below 100 up to 1000 K).
TEST_F(ThetaCommand, ConstantThetaRunComesBack) {
    const std::string results = program_results("1 1 1000\n2 345\n");
    dir_.write_file("run.dat", results);

    const E2eRun run = theta({"2", "run.dat"});
    ASSERT_TRUE(run.exited && run.exit_status == 0) << run.describe();
    EXPECT_EQ(run.err, "");
    const std::vector<OutputPoint> points = points_of(run.out);
    ASSERT_EQ(points.size(), 1000u);
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_EQ(points[i].temperature, static_cast<float>(i + 1));
        EXPECT_NEAR(points[i].theta, 345.0, 345.0 * points[i].kappa * 1e-6) << "T = " << points[i].temperature;
    }
    EXPECT_LT(points.back().kappa, 100);

    dir_.write_file("theta.dat", run.out);
    EXPECT_EQ(program_results("1 1 1000\n2 0\ntheta.dat\n"), results);
}

// The copper example turned back: at each T the theta the program
// interpolated in examples/theta_copper.dat, and again the same SOTRA.DAT.
TEST_F(ThetaCommand, CopperRunComesBack) {
    const std::string source = SOTRA_SOURCE_DIR;
    dir_.write_file("theta_copper.dat", testing_support::read_file(source + "/examples/theta_copper.dat"));
    const std::string results = program_results(testing_support::read_file(source + "/examples/theta_copper.answers"));
    dir_.write_file("copper.dat", results);

    // The pairs of the example file, as the program's table holds them.
    DebyeTemperatureTable table;
    std::istringstream pairs(testing_support::read_file(source + "/examples/theta_copper.dat"));
    std::string heading;
    std::getline(pairs, heading);
    float pair_t = 0.0f, pair_theta = 0.0f;
    while (pairs >> pair_t >> pair_theta) {
        table.temperatures[static_cast<std::size_t>(table.count)] = pair_t;
        table.debye_temperatures[static_cast<std::size_t>(table.count)] = pair_theta;
        ++table.count;
    }
    ASSERT_EQ(table.count, 22);

    const E2eRun run = theta({"1", "copper.dat"});
    ASSERT_TRUE(run.exited && run.exit_status == 0) << run.describe();
    EXPECT_EQ(run.err, "");
    const std::vector<OutputPoint> points = points_of(run.out);
    ASSERT_EQ(points.size(), 60u);
    for (const OutputPoint& point : points) {
        const double interpolated = debye_temperature_at(table, point.temperature);
        EXPECT_NEAR(point.theta, interpolated, interpolated * point.kappa * 1e-6) << "T = " << point.temperature;
    }

    dir_.write_file("copper_theta.dat", run.out);
    EXPECT_EQ(program_results("5 5 300\n1 0\ncopper_theta.dat\n"), results);
}

// The fenced blocks of the README's section on sotra-theta, in order,
// without their fence lines.
std::vector<std::string> readme_blocks() {
    const std::string readme = testing_support::read_file(std::string(SOTRA_SOURCE_DIR) + "/README.md");
    const std::size_t start = readme.find("\n## \u03B8(T) from measured heat capacity\n");
    const std::size_t end = readme.find("\n## ", start + 1);
    EXPECT_NE(start, std::string::npos);
    std::vector<std::string> blocks;
    for (std::size_t at = readme.find("\n```", start); at < end; at = readme.find("\n```", at)) {
        const std::size_t body = readme.find('\n', at + 1) + 1;
        const std::size_t close = readme.find("\n```", body - 1);
        blocks.push_back(readme.substr(body, close + 1 - body));
        at = close + 4;
    }
    return blocks;
}

// What the README shows of the copper example is what the command gives:
// the first lines of its output, and theta and kappa at the temperatures
// of its comparison with examples/theta_copper.dat.
TEST_F(ThetaCommand, ReadmeShowsWhatTheCommandGives) {
    const std::string source = SOTRA_SOURCE_DIR;
    dir_.write_file("theta_copper.dat", testing_support::read_file(source + "/examples/theta_copper.dat"));
    dir_.write_file("copper.dat", program_results(testing_support::read_file(source + "/examples/theta_copper.answers")));
    const E2eRun run = theta({"1", "copper.dat"});
    ASSERT_TRUE(run.exited && run.exit_status == 0) << run.describe();

    // Blocks: the usage, the first commands, their output, the comparison's
    // command, its table, the round trip.
    const std::vector<std::string> blocks = readme_blocks();
    ASSERT_EQ(blocks.size(), 6u);
    std::size_t fourth_line = 0;
    for (int i = 0; i < 4; ++i) fourth_line = run.out.find('\n', fourth_line) + 1;
    EXPECT_EQ(blocks[2], run.out.substr(0, fourth_line));

    std::istringstream table(blocks[4]);
    std::string row;
    std::getline(table, row);
    int rows = 0;
    while (std::getline(table, row)) {
        std::istringstream fields(row);
        std::string t, listed, back, kappa;
        fields >> t >> listed >> back >> kappa;
        const std::size_t line = run.out.find("\n" + std::string(12 - t.size(), ' ') + t + " ");
        ASSERT_NE(line, std::string::npos) << row;
        std::istringstream output_line(run.out.substr(line + 1, run.out.find('\n', line + 1) - line - 1));
        std::string out_t, out_theta, out_kappa;
        output_line >> out_t >> out_theta >> out_kappa;
        EXPECT_EQ(back, out_theta) << row;
        EXPECT_EQ(kappa, out_kappa) << row;
        ++rows;
    }
    EXPECT_EQ(rows, 14);
}

// Standard input when no file is named or the name is "-"; Cv in
// J/(mol K) with --joules.
TEST_F(ThetaCommand, StandardInputAndJoules) {
    const std::string expected = std::string(kThetaHeading) + "\n" + "          10           345       0.333\n";
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"2"}, std::vector<std::string>{"2", "-"}}) {
        const E2eRun run = theta(arguments, "T Cv\n10 1.138632E-02\n");
        EXPECT_TRUE(run.exited && run.exit_status == 0) << run.describe();
        EXPECT_EQ(run.out, expected);
        EXPECT_EQ(run.err, "");
    }
    const E2eRun joules = theta({"--joules", "2"}, "10 0.094671131996586\n");
    EXPECT_TRUE(joules.exited && joules.exit_status == 0) << joules.describe();
    EXPECT_EQ(joules.out, expected);
}

TEST_F(ThetaCommand, HelpAndVersion) {
    const E2eRun help = theta({"--help"});
    EXPECT_TRUE(help.exited && help.exit_status == 0) << help.describe();
    EXPECT_TRUE(help.out.starts_with("usage: sotra-theta [--joules] N [FILE]\n")) << help.out;
    EXPECT_NE(help.out.find("man sotra-theta"), std::string::npos);
    EXPECT_EQ(help.err, "");

    const E2eRun version = theta({"--version"});
    EXPECT_TRUE(version.exited && version.exit_status == 0) << version.describe();
    EXPECT_EQ(version.out, "sotra-theta " SOTRA_THETA_VERSION "\n");
    EXPECT_EQ(version.err, "");
}

// Points left out and kappa above 100: said on standard error, the table
// written all the same.
TEST_F(ThetaCommand, NoticesWithATable) {
    const E2eRun run = theta({"1"}, "0 0.5\n10 0.05\n20 3\n700 2.99\n");
    EXPECT_TRUE(run.exited && run.exit_status == 0) << run.describe();
    EXPECT_EQ(run.err,
              "sotra-theta: standard input line 1: left out: the temperature 0 is not above 0 K\n"
              "sotra-theta: standard input line 3: left out: Cv/R = 3 is at or above the classical limit 3N = 3\n"
              "sotra-theta: 1 of 2 points have kappa above 100 (the third column): a 1% error in Cv moves its "
              "theta by more than 100%\n");
    EXPECT_EQ(points_of(run.out).size(), 2u);
}

// Every failure: one message on standard error, nothing on standard output.
TEST_F(ThetaCommand, FailuresWithTheirMessageAndStatus) {
    dir_.write_file("order.dat", "T Cv\n10 0.05\n20 0.3\n15 0.2\n");
    dir_.write_file("none.dat", "10 0\n20 3\n");
    std::string many;
    for (int i = 1; i <= 5001; ++i) many += std::to_string(i) + " 0.5\n";
    dir_.write_file("many.dat", many);
    const struct {
        const char* what;
        std::vector<std::string> arguments;
        std::string input;
        int status;
        std::string err;
    } cases[] = {
        // The command line.
        {"no N", {}, "", 2, "sotra-theta: N, the number of atoms per formula unit, is missing\n" + kUsage},
        {"unknown option", {"-x", "2"}, "", 2, "sotra-theta: unknown option \"-x\"\n" + kUsage},
        {"N not a number", {"two"}, "", 2,
         "sotra-theta: N, the number of atoms per formula unit, must be a number from 1e-38 to 1e38, not \"two\"\n" +
             kUsage},
        {"N not positive", {"0"}, "", 2,
         "sotra-theta: N, the number of atoms per formula unit, must be a number from 1e-38 to 1e38, not \"0\"\n" +
             kUsage},
        {"two files", {"2", "a.dat", "b.dat"}, "", 2,
         "sotra-theta: too many arguments: \"b.dat\" after the file name\n" + kUsage},
        // The file.
        {"no such file", {"2", "nosuch.dat"}, "", 1,
         "sotra-theta: cannot open nosuch.dat: file or directory not found\n"},
        {"a directory", {"2", "bin"}, "", 1, "sotra-theta: cannot open bin: access refused\n"},
        // The data.
        {"a line that is not a point", {"2"}, "10 0.05\n20 abc\n", 1,
         "sotra-theta: standard input line 2: expected Cv/R as the second field, found \"abc\"\n"},
        {"a decimal comma", {"2"}, "10\t0,05\n", 1,
         "sotra-theta: standard input line 1: blanks after the first field but a comma after the second: a "
         "decimal comma? Numbers are written with a decimal point\n"},
        {"the temperatures out of order", {"2", "order.dat"}, "", 1,
         "sotra-theta: order.dat line 4: the temperature 15 is not above 20 on line 3: the temperatures must "
         "increase\n"},
        {"no point", {"2"}, "T Cv\n", 1,
         "sotra-theta: standard input: no point: lines holding a temperature in K and Cv/R were expected\n"},
        {"no theta", {"1", "none.dat"}, "", 1,
         "sotra-theta: none.dat line 1: left out: Cv/R = 0 is not above 0\n"
         "sotra-theta: none.dat line 2: left out: Cv/R = 3 is at or above the classical limit 3N = 3\n"
         "sotra-theta: none.dat: no point gives a theta\n"},
        {"more pairs than the program reads", {"2", "many.dat"}, "", 1,
         "sotra-theta: many.dat: 5001 points give a theta, more than the 5000 pairs sotra reads\n"},
    };
    for (const auto& c : cases) {
        const E2eRun run = theta(c.arguments, c.input);
        EXPECT_TRUE(run.exited) << c.what << ": " << run.describe();
        EXPECT_EQ(run.exit_status, c.status) << c.what;
        EXPECT_EQ(run.err, c.err) << c.what;
        EXPECT_EQ(run.out, "") << c.what;
    }
}

}  // namespace
}  // namespace sotra
