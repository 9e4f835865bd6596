// Standard output or standard error a pipe whose reader has gone: the
// write fails like any other failed write, and no record already handed to
// a file is lost.
#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <ostream>
#include <string>
#include <sys/stat.h>

#include "run_fixture.h"

namespace sotra {
namespace {

constexpr std::string_view kConsoleWriteFailed = "\r\nrun-time error F6009: WRITE(CON)\r\n- write failed\r\n";

// The reader of standard output leaves while the program waits for an
// answer; the next console write is the failure.
struct ReaderGoneCase {
    const char* name;
    const char* leaves_after;  // "" for no reader at all
    const char* input;
    const char* input_after_reader_left;
    std::optional<std::string> results;  // SOTRA.DAT after the run; nullopt when absent
    std::optional<std::string> script;   // SOTRA.GNP
};

void PrintTo(const ReaderGoneCase& c, std::ostream* os) { *os << c.name; }

class ConsoleReaderGone : public EndToEnd, public ::testing::WithParamInterface<ReaderGoneCase> {};

TEST_P(ConsoleReaderGone, EndsWithAFailedConsoleWriteAndKeepsTheFiles) {
    const ReaderGoneCase& c = GetParam();
    E2eRunOptions options;
    options.stdout_reader_leaves_after = c.leaves_after;
    options.input_after_reader_leaves = c.input_after_reader_left;

    const E2eRun r = run(c.input, options);

    ASSERT_FALSE(r.timed_out) << r.describe();
    ASSERT_TRUE(r.exited) << r.describe();
    EXPECT_EQ(r.exit_status, 1) << r.describe();
    EXPECT_EQ(r.err, kConsoleWriteFailed);
    for (const auto& [file, expected] : {std::pair{"SOTRA.DAT", c.results}, std::pair{"SOTRA.GNP", c.script}}) {
        SCOPED_TRACE(file);
        ASSERT_EQ(dir_.exists(file), expected.has_value());
        if (expected) {
            EXPECT_EQ(dir_.read_file(file), *expected);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pipes, ConsoleReaderGone,
    ::testing::Values(
        ReaderGoneCase{"BeforeTheFirstPrompt", "", "10 10 30\n2 345\n", "", std::nullopt, std::nullopt},
        // The files are open and the plot line is buffered when the first
        // title fails: the exit sequence writes it.
        ReaderGoneCase{"BeforeTheTitles", "variable con T", "10 10 30\n", "2 345\n", "", " plot '-' with lines\r\n"},
        // The question for a missing file name goes to the console too.
        ReaderGoneCase{"BeforeTheBlankNameQuestion", "THETA(T)", "10 10 30\n2 0\n", "\n", std::nullopt,
                       std::nullopt}),
    [](const ::testing::TestParamInfo<ReaderGoneCase>& info) { return std::string(info.param.name); });

// The reader leaves after "JOIN", while the plotter runs: the closing
// message cannot be written, which is not reported, and the run is whole.
// The plotter itself starts with the usual disposition of SIGPIPE.
TEST_F(EndToEnd, ReaderGoneWhileThePlotterRunsLosesOnlyTheClosingMessage) {
    dir_.write_file("bin/wgnuplot",
                    "#!/bin/sh\n"
                    "grep '^SigIgn:' /proc/$$/status > plotter_sigign\n"
                    "i=0\n"
                    "while [ ! -e stdout_reader_gone ] && [ $i -lt 1000 ]; do sleep 0.01; i=$((i+1)); done\n"
                    "echo ran > plotter_ran\n");
    ASSERT_EQ(::chmod(dir_.path_of("bin/wgnuplot").c_str(), 0755), 0);
    E2eRunOptions options;
    options.stdout_reader_leaves_after = "JOIN";

    const E2eRun r = run(kTypicalAnswers, options);

    ASSERT_FALSE(r.timed_out) << r.describe();
    ASSERT_TRUE(r.exited) << r.describe();
    EXPECT_EQ(r.exit_status, 0) << r.describe();
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(dir_.read_file("SOTRA.DAT"), kTypicalResultsFile);
    EXPECT_EQ(dir_.read_file("SOTRA.GNP"), kTypicalScriptFile);
    ASSERT_TRUE(dir_.exists("plotter_ran"));
    EXPECT_EQ(dir_.read_file("plotter_ran"), "ran\n");
    // SigIgn: the mask of ignored signals in hexadecimal, SIGPIPE its bit 13.
    const std::string ignored = dir_.read_file("plotter_sigign");
    ASSERT_EQ(ignored.rfind("SigIgn:", 0), 0u) << ignored;
    const unsigned long long mask = std::stoull(ignored.substr(7), nullptr, 16);
    EXPECT_EQ(mask & (1ull << (SIGPIPE - 1)), 0u) << ignored;
}

// Nobody reads standard error: the diagnostic is lost, but the exit
// sequence still writes the point computed before the overflow.
TEST_F(EndToEnd, DiagnosticWithoutAReaderStillKeepsThePoints) {
    E2eRunOptions options;
    options.stderr_without_reader = true;

    const E2eRun r = run("3e38 1e38 3.4e38\n2 3e38\n", options);

    ASSERT_FALSE(r.timed_out) << r.describe();
    ASSERT_TRUE(r.exited) << r.describe();
    EXPECT_EQ(r.exit_status, 1) << r.describe();
    expect_points_kept(dir_, {"3.000000E+38"});
}

}  // namespace
}  // namespace sotra
