#include "calc/help_and_version.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#ifndef SOTRA_VERSION
#error "SOTRA_VERSION must give the project's version"
#endif

namespace sotra {
namespace {

std::optional<std::string> answer_for(std::vector<const char*> arguments, std::string_view line_end = "\n") {
    arguments.insert(arguments.begin(), "sotra");
    return help_or_version(static_cast<int>(arguments.size()), arguments.data(), line_end);
}

TEST(HelpAndVersion, VersionIsTheProjectsOnOneLine) {
    EXPECT_EQ(program_version(), SOTRA_VERSION);
    EXPECT_EQ(answer_for({"--version"}), "sotra " SOTRA_VERSION "\n");
    EXPECT_EQ(answer_for({"--version"}, "\r\n"), "sotra " SOTRA_VERSION "\r\n");
}

// What a user must learn from the usage: the command line, the dialogue's
// questions as the console shows them, the files, the plotter command and
// where the manual is.
TEST(HelpAndVersion, UsageNamesTheDialogueFilesAndManual) {
    const std::optional<std::string> usage = answer_for({"--help"});
    ASSERT_TRUE(usage);
    for (const char* part : {"Usage: sotra [DATA-FILE-NAME...]\n", "sotra --help | --version\n",
                             " TEMPERATURA INICIAL, INCREMENTO Y FINAL\n", " Si THETA =< 0 se supone variable con T\n",
                             " Fichero de datos de THETA(T)\n", "./--help", "SOTRA.DAT", "SOTRA.GNP",
                             "\"wgnuplot sotra.gnp -\"", "\" Resultados en SOTRA.DAT\"", "man sotra", "README.txt"}) {
        EXPECT_NE(usage->find(part), std::string::npos) << "the usage lacks " << part << ":\n" << *usage;
    }
}

// Every line of the usage ends with the line end given, fits an 80-column
// console, and is plain ASCII, which every console shows.
TEST(HelpAndVersion, UsageLinesEndAsAskedAndFitAConsole) {
    for (const std::string line_end : {"\n", "\r\n"}) {
        const std::optional<std::string> usage = answer_for({"--help"}, line_end);
        ASSERT_TRUE(usage);
        ASSERT_TRUE(usage->ends_with(line_end));
        std::size_t start = 0;
        int lines = 0;
        while (start < usage->size()) {
            const std::size_t end = usage->find(line_end, start);
            ASSERT_NE(end, std::string::npos);
            const std::string line = usage->substr(start, end - start);
            EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "a stray line end in: " << line;
            EXPECT_LE(line.size(), 79u) << line;
            for (const char c : line) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << "not printable ASCII in: " << line;
            start = end + line_end.size();
            ++lines;
        }
        EXPECT_GT(lines, 10);
    }
}

// Only an argument list of exactly one of the two words is answered; any
// other belongs to the run, whose arguments answer blank data file names.
struct RunArgumentsCase {
    const char* name;
    std::vector<const char*> arguments;
};

void PrintTo(const RunArgumentsCase& c, std::ostream* os) { *os << c.name; }

class HelpAndVersionLeaveToTheRun : public ::testing::TestWithParam<RunArgumentsCase> {};

TEST_P(HelpAndVersionLeaveToTheRun, NoAnswer) { EXPECT_EQ(answer_for(GetParam().arguments), std::nullopt); }

INSTANTIATE_TEST_SUITE_P(
    Arguments, HelpAndVersionLeaveToTheRun,
    ::testing::Values(RunArgumentsCase{"None", {}}, RunArgumentsCase{"HelpThenAnother", {"--help", "extra"}},
                      RunArgumentsCase{"AnotherThenHelp", {"data.txt", "--help"}},
                      RunArgumentsCase{"VersionThenAnother", {"--version", "data.txt"}},
                      RunArgumentsCase{"HelpAsAPath", {"./--help"}}, RunArgumentsCase{"OtherLetterCase", {"--HELP"}},
                      RunArgumentsCase{"HelpWithBlank", {"--help "}}, RunArgumentsCase{"ShortForm", {"-h"}},
                      RunArgumentsCase{"SingleDash", {"-version"}}, RunArgumentsCase{"Empty", {""}}),
    [](const ::testing::TestParamInfo<RunArgumentsCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sotra
