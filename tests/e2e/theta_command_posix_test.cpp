// sotra-theta writing to a pipe whose reader has gone: the table is lost,
// and the command says so and fails instead of ending as if it had
// written it (or being killed by the signal without a word). Started
// without standard output, it must not write the table into the data file
// it opens, which would otherwise take the closed descriptor's number.
#include <gtest/gtest.h>

#include "run_fixture.h"

#ifndef SOTRA_THETA_EXECUTABLE
#error "SOTRA_THETA_EXECUTABLE must name the built sotra-theta command"
#endif

namespace sotra {
namespace {

TEST_F(EndToEnd, ThetaCommandWithoutAReaderFails) {
    E2eRunOptions options;
    options.executable = SOTRA_THETA_EXECUTABLE;
    options.arguments = {"2"};
    options.stdout_reader_leaves_after = "";
    const E2eRun run = run_sotra(dir_, "10 0.05\n20 0.3\n", options);
    EXPECT_TRUE(run.exited) << run.describe();
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.err, "sotra-theta: cannot write standard output\n");
}

TEST_F(EndToEnd, ThetaCommandStartedWithoutStandardOutputLeavesItsDataFileAlone) {
    const std::string measured = "10 0.05\n20 0.3\n";
    dir_.write_file("measured.txt", measured);
    E2eRunOptions options;
    options.executable = SOTRA_THETA_EXECUTABLE;
    options.arguments = {"2", "measured.txt"};
    options.closed_descriptors = {1};
    const E2eRun run = run_sotra(dir_, "", options);
    EXPECT_TRUE(run.exited) << run.describe();
    EXPECT_EQ(run.exit_status, 0) << run.describe();
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(dir_.read_file("measured.txt"), measured);
}

}  // namespace
}  // namespace sotra
