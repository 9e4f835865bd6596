// "sotra --help" and "sotra --version" as a user types them, and the same
// words among other arguments, where they stay data file names.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "calc/help_and_version.h"
#include "platform/os.h"
#include "run_fixture.h"

#ifndef SOTRA_VERSION
#error "SOTRA_VERSION must give the project's version"
#endif

namespace sotra {
namespace {

std::set<std::string> entries_of(const E2eDirectory& dir) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// The answer comes instead of a run: on standard output, with the system's
// own line ends, status 0, and nothing else happens: no prompt, no file,
// no plotter, the answers on standard input left unread.
struct AnswerCase {
    const char* name;
    const char* word;
    std::string starts_with;
};

void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }

class EndToEndHelpAndVersion : public EndToEnd, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(EndToEndHelpAndVersion, AnswersInsteadOfARun) {
    const AnswerCase& c = GetParam();
    E2eRunOptions options;
    options.arguments = {c.word};

    const E2eRun r = run(kTypicalAnswers, options);

    ASSERT_FALSE(r.timed_out) << r.describe();
    ASSERT_TRUE(r.exited) << r.describe();
    EXPECT_EQ(r.exit_status, 0) << r.describe();
    EXPECT_EQ(r.err, "");
    const char* const argv[] = {"sotra", c.word};
    EXPECT_EQ(r.out, help_or_version(2, argv, os::native_line_end()));
    EXPECT_TRUE(r.out.starts_with(c.starts_with)) << r.out;
    EXPECT_TRUE(r.out.ends_with(os::native_line_end())) << r.out;
    EXPECT_EQ(entries_of(dir_), (std::set<std::string>{"bin", "emptybin"})) << "the answer touched files";
}

INSTANTIATE_TEST_SUITE_P(
    Words, EndToEndHelpAndVersion,
    ::testing::Values(AnswerCase{"Help", "--help", "Usage: sotra [DATA-FILE-NAME...]"},
                      AnswerCase{"Version", "--version", std::string("sotra ") + SOTRA_VERSION}),
    [](const ::testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.name); });

// With any other argument list the words are data file names, as every
// argument is: the first answers the first blank name.
struct NameCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string data_file;  // made with two pairs before the run
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

class EndToEndHelpAsAName : public EndToEnd, public ::testing::WithParamInterface<NameCase> {};

TEST_P(EndToEndHelpAsAName, BlankNameAnsweredByTheFirstArgument) {
    const NameCase& c = GetParam();
    dir_.write_file(c.data_file, "100 200\n300 400\n");
    E2eRunOptions options;
    options.arguments = c.arguments;

    // Theta 0 asks for the data file; its name is left blank.
    const E2eRun r = run("10 10 30\n2 0\n\n", options);

    ASSERT_FALSE(r.timed_out) << r.describe();
    ASSERT_TRUE(r.exited) << r.describe();
    EXPECT_EQ(r.exit_status, 0) << r.describe();
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("ITLE TOP \"Th Debye(media):   300.000K\"\r\n"), std::string::npos)
        << "the pairs of " << c.data_file << " were not read:\n"
        << r.out;
    std::vector<DataRecord> records;
    ASSERT_TRUE(parse_data_records(dir_.read_file("SOTRA.DAT"), records));
    EXPECT_EQ(records.size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, EndToEndHelpAsAName,
    ::testing::Values(NameCase{"HelpGivenAsAPath", {"./--help"}, "--help"},
                      NameCase{"HelpFollowedByAnother", {"--help", "extra"}, "--help"},
                      NameCase{"VersionFollowedByAnother", {"--version", "extra"}, "--version"}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return std::string(info.param.name); });

// A run that asks no file name leaves the arguments alone, whatever they are.
TEST_F(EndToEnd, HelpAmongArgumentsLeavesTheTypicalRunAsItIs) {
    E2eRunOptions options;
    options.arguments = {"--help", "--version"};

    const E2eRun r = run(kTypicalAnswers, options);

    ASSERT_FALSE(r.timed_out) << r.describe();
    ASSERT_TRUE(r.exited) << r.describe();
    EXPECT_EQ(r.exit_status, 0) << r.describe();
    EXPECT_EQ(r.out, kTypicalConsoleShown);
    EXPECT_EQ(dir_.read_file("SOTRA.DAT"), kTypicalResultsFile);
    EXPECT_FALSE(dir_.exists("--help"));
    EXPECT_FALSE(dir_.exists("--version"));
}

#ifndef _WIN32
// (POSIX only: the full device.)
// An answer that cannot be written is no success.
TEST_F(EndToEnd, HelpThatCannotBeWrittenFails) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    std::filesystem::create_symlink("/dev/full", dir_.path_of("full"));
    E2eRunOptions options;
    options.arguments = {"--help"};
    options.stdout_file = "full";

    const E2eRun r = run("", options);

    ASSERT_FALSE(r.timed_out) << r.describe();
    ASSERT_TRUE(r.exited) << r.describe();
    EXPECT_EQ(r.exit_status, 1) << r.describe();
}
#endif

}  // namespace
}  // namespace sotra
