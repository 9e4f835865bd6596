// The two questions every command-line user asks first: "sotra --help"
// (how to use it) and "sotra --version" (which one it is). Each is
// answered instead of a run; any other arguments are data file names for
// the run (a file named --help is given as ./--help).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sotra {

// The version of the program, as "sotra --version" prints it after the name.
std::string_view program_version();

// The answer when the arguments after the program's name are exactly the
// one word "--help" or "--version": the text to print, each line ended by
// `line_end`. Nothing for any other argument list, which belongs to the run.
std::optional<std::string> help_or_version(int argc, const char* const* argv, std::string_view line_end);

}  // namespace sotra
