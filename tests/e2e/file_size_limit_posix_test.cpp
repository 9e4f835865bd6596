// A file-size limit (RLIMIT_FSIZE, `ulimit -f`) that the output files meet:
// the write refused is a failed write, told as such, and the exit sequence
// still writes and closes the other file; no signal ends the run. The
// plotter starts with the signal's usual disposition.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <ostream>
#include <string>
#include <sys/stat.h>

#include "run_fixture.h"

namespace sotra {
namespace {

// 1000 points: each file is written in many blocks of 1024 bytes.
constexpr std::string_view kLongSweep = "1 1 1000\n2 345\n";
constexpr std::size_t kRecord = 34;  // one point with its CR LF

std::string write_failed(const char* file) {
    return "\r\nrun-time error F6009: WRITE(" + std::string(file) + ")\r\n- write failed\r\n";
}

struct LimitCase {
    const char* name;
    std::uint64_t limit;     // bytes
    std::string err;
    std::size_t results;     // bytes of SOTRA.DAT kept
    std::size_t script;      // bytes of SOTRA.GNP kept
    bool line_ended;         // the exit sequence ended the console line
};

void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

class FileSizeLimit : public EndToEnd, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(FileSizeLimit, RefusedWriteIsAFailedWriteAndTheOtherFileIsKept) {
    const LimitCase& c = GetParam();
    E2eDirectory unlimited_dir;
    const E2eRun unlimited = run_sotra(unlimited_dir, kLongSweep);
    ASSERT_TRUE(unlimited.exited && unlimited.exit_status == 0) << unlimited.describe();
    const std::string results = unlimited_dir.read_file("SOTRA.DAT");
    const std::string script = unlimited_dir.read_file("SOTRA.GNP");
    ASSERT_GT(results.size(), c.results);
    ASSERT_GT(script.size(), c.script);
    E2eRunOptions options;
    options.file_size_limit = c.limit;

    const E2eRun r = run(kLongSweep, options);

    ASSERT_FALSE(r.timed_out) << r.describe();
    ASSERT_TRUE(r.exited) << r.describe();
    EXPECT_EQ(r.exit_status, 1) << r.describe();
    EXPECT_EQ(r.err, c.err);
    // The console: up to the titles, and the line end the exit sequence owes.
    const std::string titles_end = "ITLE LEFT \"Cv/R Debye\"";
    EXPECT_EQ(r.out, unlimited.out.substr(0, unlimited.out.find(titles_end) + titles_end.size()) +
                         (c.line_ended ? "\r\n" : ""));
    EXPECT_TRUE(dir_.read_file("SOTRA.DAT") == results.substr(0, c.results)) << "SOTRA.DAT";
    EXPECT_TRUE(dir_.read_file("SOTRA.GNP") == script.substr(0, c.script)) << "SOTRA.GNP";
    EXPECT_FALSE(dir_.exists(kPlotterArgsFile)) << "the plotter ran after a failure";
}

INSTANTIATE_TEST_SUITE_P(
    Limits, FileSizeLimit,
    ::testing::Values(
        // The script runs 22 bytes ahead of the results (its plot line): its
        // first block goes out with the 30th point, which the limit cuts
        // short. The 30 points the results hold fit, and the exit sequence
        // writes them.
        LimitCase{"ScriptRefusedResultsWritten", 30 * kRecord + 2, write_failed("SOTRA.GNP"), 30 * kRecord,
                  30 * kRecord + 2, true},
        // Both files reach the limit (`ulimit -f 10`): the script's write is
        // refused during the sweep, the results' when the exit sequence
        // writes them, which ends the sequence before the console line.
        LimitCase{"BothRefused", 10240, write_failed("SOTRA.GNP") + write_failed("SOTRA.DAT"), 10240, 10240,
                  false}),
    [](const ::testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

// The program ignores SIGXFSZ; the plotter's shell gets the default back,
// so that a plotter meeting the limit behaves as it does anywhere else.
TEST_F(EndToEnd, PlotterStartsWithTheFileSizeSignalAtItsDefault) {
    dir_.write_file("bin/wgnuplot", "#!/bin/sh\ngrep '^SigIgn:' /proc/$$/status > plotter_sigign\n");
    ASSERT_EQ(::chmod(dir_.path_of("bin/wgnuplot").c_str(), 0755), 0);

    const E2eRun r = run(kTypicalAnswers);

    ASSERT_TRUE(r.exited && r.exit_status == 0) << r.describe();
    ASSERT_TRUE(dir_.exists("plotter_sigign"));
    // SigIgn: the mask of ignored signals in hexadecimal, signal n its bit n-1.
    const std::string ignored = dir_.read_file("plotter_sigign");
    ASSERT_EQ(ignored.rfind("SigIgn:", 0), 0u) << ignored;
    const unsigned long long mask = std::stoull(ignored.substr(7), nullptr, 16);
    EXPECT_EQ(mask & (1ull << (SIGXFSZ - 1)), 0u) << ignored;
}

}  // namespace
}  // namespace sotra
