// The program started with standard input, output or error closed. The
// next file opened would take the closed descriptor's number, and console
// text or diagnostics would go into the user's files; the program opens
// the null device in its place first. Each run must then do exactly what
// the same run does with every descriptor open: the same status, the same
// files byte for byte, the data file unchanged, and on the descriptors
// left open the same bytes.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "run_fixture.h"

namespace sotra {
namespace {

const std::string kTwoPairs = "100 200\n300 400\n";

// More pairs than the table holds: the run fails while it reads them.
const std::string kTooManyPairs = [] {
    std::string bytes;
    for (int t = 1; t <= 6000; ++t) bytes += std::to_string(t) + " 300\n";
    return bytes;
}();

struct ClosedCase {
    const char* name;
    std::vector<int> closed;
    std::string input;
    std::string data_file;  // d.txt, when not empty
    int status;             // of the run with every descriptor open too
    // The reader of standard output leaves once it has read this, and
    // then the rest of the input is fed.
    std::optional<std::string> reader_leaves_after;
    std::string input_after_reader_leaves;
};

void PrintTo(const ClosedCase& c, std::ostream* os) { *os << c.name; }

class ClosedDescriptors : public ::testing::TestWithParam<ClosedCase> {
protected:
    E2eRun run_in(const E2eDirectory& dir, const std::vector<int>& closed) {
        const ClosedCase& c = GetParam();
        if (!c.data_file.empty()) dir.write_file("d.txt", c.data_file);
        E2eRunOptions options;
        options.closed_descriptors = closed;
        options.stdout_reader_leaves_after = c.reader_leaves_after;
        options.input_after_reader_leaves = c.input_after_reader_leaves;
        return run_sotra(dir, c.input, options);
    }
};

std::optional<std::string> file_of(const E2eDirectory& dir, const char* name) {
    if (!dir.exists(name)) return std::nullopt;
    return dir.read_file(name);
}

bool closes(const ClosedCase& c, int fd) {
    for (const int closed : c.closed) {
        if (closed == fd) return true;
    }
    return false;
}

TEST_P(ClosedDescriptors, RunAsWithEveryDescriptorOpen) {
    const ClosedCase& c = GetParam();
    E2eDirectory open_dir;
    const E2eRun open_run = run_in(open_dir, {});
    ASSERT_TRUE(open_run.exited) << open_run.describe();
    ASSERT_EQ(open_run.exit_status, c.status) << open_run.describe();
    E2eDirectory dir;

    const E2eRun r = run_in(dir, c.closed);

    ASSERT_FALSE(r.timed_out) << r.describe();
    ASSERT_TRUE(r.exited) << r.describe();
    EXPECT_EQ(r.exit_status, c.status) << r.describe();
    for (const char* file : {"SOTRA.DAT", "SOTRA.GNP"}) {
        EXPECT_EQ(file_of(dir, file), file_of(open_dir, file)) << file;
    }
    if (!c.data_file.empty()) {
        // (Compared whole, not shown: the file may be long.)
        EXPECT_TRUE(file_of(dir, "d.txt") == c.data_file) << "the data file was changed";
    }
    EXPECT_EQ(r.out, closes(c, 1) ? "" : open_run.out);
    EXPECT_EQ(r.err, closes(c, 2) ? "" : open_run.err);
}

INSTANTIATE_TEST_SUITE_P(
    Descriptors, ClosedDescriptors,
    ::testing::Values(
        // The console records go nowhere; the run is whole.
        ClosedCase{"Output", {1}, std::string(kTypicalAnswers), "", 0, std::nullopt, ""},
        ClosedCase{"OutputWithADataFile", {1}, "10 10 30\n2 0\nd.txt\n", kTwoPairs, 0, std::nullopt, ""},
        // The diagnostics go nowhere: a trap during the sweep, and one while
        // the data file is read, whose descriptor is the first opened.
        ClosedCase{"ErrorAfterTheFirstPoint", {2}, "1 1e20 1e21\n1 1\n", "", 1, std::nullopt, ""},
        ClosedCase{"ErrorWhileTheDataFileIsRead", {2}, "10 10 30\n2 0\nd.txt\n", kTooManyPairs, 1, std::nullopt, ""},
        // The console's reader leaves once the files are open: the failed
        // console write is told to nobody, and the files keep their records.
        ClosedCase{"ErrorWhenTheConsoleReaderLeaves", {2}, "10 10 30\n", "", 1, "variable con T", "2 345\n"},
        ClosedCase{"OutputAndError", {1, 2}, "10 10 30\n2 0\nd.txt\n", kTwoPairs, 0, std::nullopt, ""},
        // The input is empty: the first answer meets its end.
        ClosedCase{"Input", {0}, "", "", 1, std::nullopt, ""}),
    [](const ::testing::TestParamInfo<ClosedCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sotra
