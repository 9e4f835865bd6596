// The slips users make, as the README's "Common mistakes" and the manual
// page describe them: each run gives the symptom they name, and the fix
// they give works.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "run_fixture.h"

namespace sotra {
namespace {

// In a data file's bytes, stands for the copper example's data file.
constexpr std::string_view kCopper = "{copper}";
constexpr const char* kNoPair = "\r\nrun-time error M6101: MATH\r\n- floating-point error: invalid\r\n";

struct Slip {
    const char* name;
    std::string answers;
    std::vector<std::string> arguments;
    // A data file to write first: its path in the run's directory and its bytes.
    std::string data_file;
    std::string data_bytes;
    // What follows: the exit status and standard error, the first title line
    // (when the run gets there), the number of points in SOTRA.DAT (when the
    // run writes it), and an empty file the slip leaves behind.
    int status;
    std::string err;
    std::string title;
    std::optional<std::size_t> points;
    std::string empty_file_left;
};

void PrintTo(const Slip& c, std::ostream* os) { *os << c.name; }

const std::string kSecondQuestion = std::string(kAtomsPromptShown) + "\r\n" + std::string(kVariablePromptShown);

const Slip kSlips[] = {
    // A decimal comma separates values: the sweep 10, 2, 5 (one point) and
    // theta 428.
    {"DecimalCommaInTheAnswers", "10 2,5 30\n1 428,5\n", {}, "", "", 0, "", "ITLE TOP \"Th Debye:   428.000K\"", 1,
     ""},
    {"DecimalPointIsTheFix", "10 2.5 30\n1 428.5\n", {}, "", "", 0, "", "ITLE TOP \"Th Debye:   428.500K\"", 9, ""},
    // The increment 0 is refused only after the second answer.
    {"DecimalCommaInTheIncrement", "2 0,5 30\n2 345\n", {}, "", "", 1,
     "\r\nrun-time error F6031\r\n- temperature increment not positive: the sweep would never reach its end\r\n",
     "", std::nullopt, ""},
    // The rest of the first line is dropped; the second question finds no
    // further line.
    {"AllFiveAnswersOnOneLine", "10 10 30 2 345\n", {}, "", "", 1,
     "\r\nrun-time error F6011: READ(CON)\r\n- end of file\r\n", "", std::nullopt, ""},
    {"AnswerTheSecondQuestionOnItsOwnLine", "10 10 30 2 345\n2 345\n", {}, "", "", 0, "",
     "ITLE TOP \"Th Debye:   345.000K\"", 3, ""},
    // In the data file, ",5" goes with the rest of its line: the pairs are
    // (2, 343) and (10, 330).
    {"DecimalCommaInTheDataFile", "5 5 10\n1 0\ntheta.dat\n", {}, "theta.dat", "T theta\n2 343,5\n10 330\n", 0, "",
     "ITLE TOP \"Th Debye(media):   336.500K\"", 2, ""},
    // Only the first pair of a line: (2, 343) and (20, 315).
    {"TwoPairsOnOneLine", "5 5 10\n1 0\ntheta.dat\n", {}, "theta.dat", "T theta\n2 343 10 330\n20 315\n", 0, "",
     "ITLE TOP \"Th Debye(media):   329.000K\"", 2, ""},
    {"NumberInTheHeading", "5 5 300\n1 0\ntheta_copper.dat\n", {}, "theta_copper.dat",
     "# Cu, Phys. Rev. 113, 1046 (1959)\n{copper}", 0, "", "ITLE TOP \"Th Debye(media):   359.913K\"", 60, ""},
    {"MistypedName", "5 5 300\n1 0\ntheta_coper.dat\n", {}, "theta_copper.dat", std::string(kCopper), 1, kNoPair, "",
     std::nullopt, "theta_coper.dat"},
    // The name field holds 30 characters: the rest of a longer path is cut.
    {"NameLongerThan30Characters", "5 5 300\n1 0\nmaterials/copper/theta_copper_cu.dat\n", {},
     "materials/copper/theta_copper_cu.dat", std::string(kCopper), 1, kNoPair, "", std::nullopt,
     "materials/copper/theta_copper_"},
    {"NameOnTheCommandLineIsTheFix", "5 5 300\n1 0\n\n", {"materials/copper/theta_copper_cu.dat"},
     "materials/copper/theta_copper_cu.dat", std::string(kCopper), 0, "",
     "ITLE TOP \"Th Debye(media):   328.727K\"", 60, ""},
    {"SemicolonsBetweenTheValues", "5 5 300\n1 0\ntheta.dat\n", {}, "theta.dat", "T;theta\n2;344\n10;334\n", 1, kNoPair,
     "", std::nullopt, ""},
};

class CommonMistake : public EndToEnd, public ::testing::WithParamInterface<Slip> {};

TEST_P(CommonMistake, GivesTheSymptomTheDocumentationNames) {
    const Slip& c = GetParam();
    if (!c.data_file.empty()) {
        std::filesystem::create_directories(std::filesystem::path(dir_.path_of(c.data_file)).parent_path());
        std::string bytes = c.data_bytes;
        if (const std::size_t at = bytes.find(kCopper); at != std::string::npos) {
            bytes.replace(at, kCopper.size(), read_source_file("examples/theta_copper.dat"));
        }
        dir_.write_file(c.data_file, bytes);
    }
    E2eRunOptions options;
    options.arguments = c.arguments;

    const E2eRun r = run(c.answers, options);

    ASSERT_FALSE(r.timed_out) << r.describe();
    ASSERT_TRUE(r.exited) << r.describe();
    EXPECT_EQ(r.exit_status, c.status) << r.describe();
    EXPECT_EQ(r.err, c.err);
    // The second question always comes, whatever became of the first answer.
    EXPECT_NE(r.out.find(kSecondQuestion), std::string::npos) << r.out;
    if (!c.title.empty()) {
        EXPECT_NE(r.out.find("\r\n" + c.title + "\r\n"), std::string::npos) << r.out;
    }
    if (c.points) {
        ASSERT_TRUE(dir_.exists("SOTRA.DAT"));
        std::vector<DataRecord> records;
        ASSERT_TRUE(parse_data_records(dir_.read_file("SOTRA.DAT"), records));
        EXPECT_EQ(records.size(), *c.points);
    } else {
        EXPECT_FALSE(dir_.exists("SOTRA.DAT")) << "the run wrote its table after all";
    }
    if (!c.empty_file_left.empty()) {
        ASSERT_TRUE(dir_.exists(c.empty_file_left));
        EXPECT_EQ(dir_.read_file(c.empty_file_left), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Slips, CommonMistake, ::testing::ValuesIn(kSlips),
                         [](const ::testing::TestParamInfo<Slip>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sotra
