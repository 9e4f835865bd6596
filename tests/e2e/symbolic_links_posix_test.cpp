// Output and data file names that are symbolic links to nothing: the file
// is made where the link points, as the shell's > makes it; where it
// cannot be, the diagnostic names the real cause. Nobody else made a file
// meanwhile, so that is never the cause.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "run_fixture.h"

namespace sotra {
namespace {

struct DanglingCase {
    const char* name;
    const char* link;
    const char* target;
    std::vector<const char*> folders;
    std::string input;
    int status;
    std::string err;
    std::optional<std::string> where_target_is;  // what the target holds after the run; nullopt: absent
};

void PrintTo(const DanglingCase& c, std::ostream* os) { *os << c.name; }

class DanglingLink : public EndToEnd, public ::testing::WithParamInterface<DanglingCase> {};

TEST_P(DanglingLink, FileMadeWhereTheLinkPointsOrTheRealCauseTold) {
    const DanglingCase& c = GetParam();
    for (const char* folder : c.folders) std::filesystem::create_directory(dir_.path_of(folder));
    std::filesystem::create_symlink(c.target, dir_.path_of(c.link));

    const E2eRun r = run(c.input);

    ASSERT_FALSE(r.timed_out) << r.describe();
    ASSERT_TRUE(r.exited) << r.describe();
    EXPECT_EQ(r.exit_status, c.status) << r.describe();
    EXPECT_EQ(r.err, c.err);
    EXPECT_TRUE(std::filesystem::is_symlink(std::filesystem::symlink_status(dir_.path_of(c.link))))
        << "the link itself was replaced";
    ASSERT_EQ(dir_.exists(c.target), c.where_target_is.has_value());
    if (c.where_target_is) {
        EXPECT_EQ(dir_.read_file(c.target), *c.where_target_is);
    }
}

const std::string kVariableTheta = "10 10 30\n2 0\nd.txt\n";
const std::string kNotFound = "\r\n- file or directory not found\r\n";

INSTANTIATE_TEST_SUITE_P(
    Links, DanglingLink,
    ::testing::Values(
        DanglingCase{"ResultsMadeInAnotherFolder", "SOTRA.DAT", "out/results.dat", {"out"},
                     std::string(kTypicalAnswers), 0, "", std::string(kTypicalResultsFile)},
        DanglingCase{"ResultsIntoAMissingFolder", "SOTRA.DAT", "nowhere/results.dat", {},
                     std::string(kTypicalAnswers), 1, "\r\nrun-time error F6003: OPEN(SOTRA.DAT)" + kNotFound,
                     std::nullopt},
        // The data file is made, empty: it holds no pair.
        DanglingCase{"DataFileMadeInAnotherFolder", "d.txt", "data/d.txt", {"data"}, kVariableTheta, 1,
                     "\r\nrun-time error M6101: MATH\r\n- floating-point error: invalid\r\n", ""},
        DanglingCase{"DataFileIntoAMissingFolder", "d.txt", "nowhere/d.txt", {}, kVariableTheta, 1,
                     "\r\nrun-time error F6003: OPEN(d.txt)" + kNotFound, std::nullopt}),
    [](const ::testing::TestParamInfo<DanglingCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sotra
