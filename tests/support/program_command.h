// The command line that starts a program the build made: the program
// itself, or the words of an emulator and then the program, when the
// environment variable SOTRA_TEST_EMULATOR holds them (separated by
// blanks). A cross build runs its tests so: a program running under an
// emulator cannot start a program for another processor by itself.
#pragma once

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace sotra::testing_support {

inline std::vector<std::string> emulator_words() {
    std::vector<std::string> words;
    const char* variable = std::getenv("SOTRA_TEST_EMULATOR");
    std::string_view rest = variable != nullptr ? variable : "";
    while (!rest.empty()) {
        const std::size_t start = rest.find_first_not_of(' ');
        if (start == std::string_view::npos) break;
        rest.remove_prefix(start);
        const std::size_t end = rest.find(' ');
        words.emplace_back(rest.substr(0, end));
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);
    }
    return words;
}

inline bool program_runs_under_emulator() { return !emulator_words().empty(); }

inline std::vector<std::string> program_command(const std::string& program) {
    std::vector<std::string> words = emulator_words();
    words.push_back(program);
    return words;
}

}  // namespace sotra::testing_support
