/*
 * Turns the program's arguments into a ThetaCommand and supplies the help, usage and version
 * texts. read_command_line makes two passes over the arguments. The first pass only looks for
 * --help or --version before any "--". The second pass handles options and operands in order and
 * stops at the first error. A command whose action is not convert carries either nothing but that
 * action or an error message that main prints above usage_text.
 */
#include "theta/command_line.h"

#include "theta/number_field.h"

namespace sotra {
namespace {

// The bounds on N as a double. 1e38 lies below the largest float, so the cast to float at the end
// stays finite.
constexpr double kFewestAtoms = 1e-38;
constexpr double kMostAtoms = 1e38;

// Only the message is set. The action keeps the struct's default, usage_error.
ThetaCommand usage_error(std::string error) {
    ThetaCommand command;
    command.error = std::move(error);
    return command;
}

}  // namespace

ThetaCommand read_command_line(std::span<const std::string_view> arguments) {
    ThetaCommand command;
    bool options_ended = false;
    std::size_t operands = 0;
    // 1. --help and --version first, whatever else is there.
    for (const std::string_view argument : arguments) {
        // Past "--", "--help" is an operand, so it is read as N or FILE rather than as a request
        // for help.
        if (argument == "--") break;
        if (argument == "--help" || argument == "--version") {
            command.action = argument == "--help" ? ThetaCommand::Action::help : ThetaCommand::Action::version;
            return command;
        }
    }
    // 2. Options and operands in order.
    for (const std::string_view argument : arguments) {
        // A dash followed by a digit or a point is a number, not an option. "-5" and "-.5"
        // therefore reach the N check and fail its range there. A lone "-" is too short to count
        // and becomes an operand.
        const bool looks_like_option = argument.size() > 1 && argument[0] == '-' &&
                                       !(argument[1] >= '0' && argument[1] <= '9') && argument[1] != '.';
        if (!options_ended && argument == "--") {
            options_ended = true;
        } else if (!options_ended && (argument == "-j" || argument == "--joules")) {
            command.joules = true;
        } else if (!options_ended && looks_like_option) {
            return usage_error("unknown option \"" + std::string(argument) + "\"");
        } else if (operands == 0) {
            // The range test is written negated so that anything not strictly inside [1e-38, 1e38]
            // is refused: 0, negatives, and text that is not a number.
            const NumberField atoms = read_number_field(argument);
            if (atoms.kind != NumberField::Kind::number || !(atoms.value >= kFewestAtoms && atoms.value <= kMostAtoms)) {
                return usage_error("N, the number of atoms per formula unit, must be a number from 1e-38 to 1e38, not \"" +
                                   std::string(argument) + "\"");
            }
            command.atoms_per_formula_unit = static_cast<float>(atoms.value);
            ++operands;
        } else if (operands == 1) {
            // "-" leaves file empty, which is the same as giving no FILE: standard input.
            if (argument != "-") command.file = argument;
            ++operands;
        } else {
            return usage_error("too many arguments: \"" + std::string(argument) + "\" after the file name");
        }
    }
    // FILE is optional, but N is required. No arguments at all ends here.
    if (operands == 0) return usage_error("N, the number of atoms per formula unit, is missing");
    // The action becomes convert only after every argument has been accepted.
    command.action = ThetaCommand::Action::convert;
    return command;
}

// main prints this below the error message on standard error.
std::string usage_text() {
    return "usage: sotra-theta [--joules] N [FILE]\n"
           "sotra-theta --help tells more.\n";
}

std::string help_text() {
    return "usage: sotra-theta [--joules] N [FILE]\n"
           "\n"
           "Turns measured heat capacity into the theta(T) file that sotra reads: at\n"
           "each temperature T, the Debye temperature theta at which sotra's own Debye\n"
           "heat capacity gives the measured Cv, found to the last bit.\n"
           "\n"
           "  N             atoms per formula unit, as answered to sotra\n"
           "  FILE          the measured data; standard input when absent or -\n"
           "  -j, --joules  Cv in J/(mol K) per mole of formula units instead of Cv/R\n"
           "                (divided by R = 8.314462618 J/(mol K))\n"
           "  --help        this text\n"
           "  --version     the version\n"
           "\n"
           "Input: one point per line, T in K and Cv/R per formula unit, separated by\n"
           "blanks, tabs, a comma or a semicolon; further columns are ignored, and so\n"
           "are blank lines and lines starting with #. A first line that does not\n"
           "start with a number is a heading. SOTRA.DAT as sotra writes it will do.\n"
           "The temperatures must increase.\n"
           "\n"
           "Output, on standard output: a heading of plain words, then one line of\n"
           "T, theta and kappa per point. kappa = |d ln theta / d ln Cv|: a 1% error\n"
           "in Cv moves theta by kappa %. It is 1/3 where Cv goes as T^3 and grows as\n"
           "10 (T/theta)^2 towards the classical limit; points with kappa above 100\n"
           "are counted on standard error. A point with T <= 0, Cv <= 0 or Cv/R at or\n"
           "above 3N has no theta: it is left out with a line on standard error.\n"
           "\n"
           "Give sotra the output file as its data file, with a theta of 0.\n"
           "Exit status: 0 when the table is written, 1 when the data give none,\n"
           "2 for a wrong command line. The manual: man sotra-theta.\n";
}

// The program's name, a blank, the given text and a newline.
std::string version_text(std::string_view version) { return "sotra-theta " + std::string(version) + "\n"; }

}  // namespace sotra
