/*
 * Checks how read_command_line turns an argument list into a ThetaCommand: which action it picks
 * and, for a conversion, the atom count N, the joules flag and the file name. Options may stand
 * before, between or after the positional arguments until "--", after which every argument is
 * positional. Help and version are chosen whatever else the list holds before "--". Each usage
 * error carries an exact message.
 */
#include "theta/command_line.h"

#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace sotra {
namespace {

using Action = ThetaCommand::Action;

// Takes the vector by value so that each case can pass a braced list of string literals, whose
// views stay valid for the whole call.
ThetaCommand read(std::vector<std::string_view> arguments) { return read_command_line(arguments); }

TEST(CommandLineTest, Conversions) {
    // An empty file is expected both when no file is named and when "-" is given, so the two read
    // alike.
    const struct {
        std::vector<std::string_view> arguments;
        float atoms;
        bool joules;
        const char* file;
    } cases[] = {
        {{"2"}, 2.0f, false, ""},
        {{"2", "cu.dat"}, 2.0f, false, "cu.dat"},
        {{"2", "-"}, 2.0f, false, ""},
        {{"1.5", "cu.dat"}, 1.5f, false, "cu.dat"},
        {{"-j", "2", "cu.dat"}, 2.0f, true, "cu.dat"},
        {{"--joules", "2"}, 2.0f, true, ""},
        {{"2", "--joules", "cu.dat"}, 2.0f, true, "cu.dat"},
        // After "--" an option's name is a file name.
        {{"--", "2", "--joules"}, 2.0f, false, "--joules"},
        {{"2", "--", "-j"}, 2.0f, false, "-j"},
        // N in the program's single precision.
        {{"1e-38"}, 1e-38f, false, ""},
        {{"1e38"}, 1e38f, false, ""},
        {{"0.1"}, 0.1f, false, ""},
    };
    for (const auto& c : cases) {
        const ThetaCommand command = read(c.arguments);
        // ASSERT rather than EXPECT: on a wrong action the remaining fields mean nothing. The
        // streamed error shows why the conversion was refused.
        ASSERT_EQ(command.action, Action::convert) << command.error;
        // Exact comparison with a float literal: "1e-38" and "1e38", the ends of the accepted
        // range, must come out as exactly the single-precision values 1e-38f and 1e38f.
        EXPECT_EQ(command.atoms_per_formula_unit, c.atoms);
        EXPECT_EQ(command.joules, c.joules);
        EXPECT_EQ(command.file, c.file);
    }
}

// An unknown option before "--version" still gives version. When both --version and --help are
// given, with version first, version wins.
TEST(CommandLineTest, HelpAndVersionWinWherever) {
    EXPECT_EQ(read({"--help"}).action, Action::help);
    EXPECT_EQ(read({"--version"}).action, Action::version);
    EXPECT_EQ(read({"2", "cu.dat", "--help"}).action, Action::help);
    EXPECT_EQ(read({"-x", "--version"}).action, Action::version);
    EXPECT_EQ(read({"--version", "--help"}).action, Action::version);
    // After "--" they are file names.
    EXPECT_EQ(read({"2", "--", "--help"}).action, Action::convert);
}

// A minus before a digit or a point is taken as N, not as an option, so "-2" and "-.5" get the
// range message rather than "unknown option". An option alone, as in {"-j"}, still leaves N
// missing, and "--joule" is not taken as a short form of "--joules".
TEST(CommandLineTest, UsageErrors) {
    const struct {
        std::vector<std::string_view> arguments;
        const char* error;
    } cases[] = {
        {{}, "N, the number of atoms per formula unit, is missing"},
        {{"-j"}, "N, the number of atoms per formula unit, is missing"},
        {{"-x", "2"}, "unknown option \"-x\""},
        {{"--joule", "2"}, "unknown option \"--joule\""},
        {{"two"}, "N, the number of atoms per formula unit, must be a number from 1e-38 to 1e38, not \"two\""},
        {{"0"}, "N, the number of atoms per formula unit, must be a number from 1e-38 to 1e38, not \"0\""},
        {{"-2"}, "N, the number of atoms per formula unit, must be a number from 1e-38 to 1e38, not \"-2\""},
        {{"-.5"}, "N, the number of atoms per formula unit, must be a number from 1e-38 to 1e38, not \"-.5\""},
        {{"2e38"}, "N, the number of atoms per formula unit, must be a number from 1e-38 to 1e38, not \"2e38\""},
        {{""}, "N, the number of atoms per formula unit, must be a number from 1e-38 to 1e38, not \"\""},
        {{"2", "a.dat", "b.dat"}, "too many arguments: \"b.dat\" after the file name"},
    };
    for (const auto& c : cases) {
        const ThetaCommand command = read(c.arguments);
        EXPECT_EQ(command.action, Action::usage_error) << c.error;
        EXPECT_EQ(command.error, c.error);
    }
}


}  // namespace
}  // namespace sotra
