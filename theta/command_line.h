// The command line of sotra-theta, and the texts of --help and --version.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace sotra {

struct ThetaCommand {
    enum class Action { convert, help, version, usage_error };
    Action action = Action::usage_error;
    float atoms_per_formula_unit = 0.0f;  // convert: N
    bool joules = false;                  // convert: --joules was given
    std::string file;                     // convert: empty for standard input
    std::string error;                    // usage_error: what is wrong
};

// The arguments after the program's name: options (-j or --joules,
// --help, --version; "--" ends them), then N, then at most one FILE ("-"
// is standard input). --help or --version anywhere among the options wins
// over everything else, the first of them if both are given. N must be a
// number from 1e-38 to 1e38 (atoms per formula unit, in the program's
// single precision).
ThetaCommand read_command_line(std::span<const std::string_view> arguments);

// The two lines after a usage error's message.
std::string usage_text();
std::string help_text();
std::string version_text(std::string_view version);

}  // namespace sotra
