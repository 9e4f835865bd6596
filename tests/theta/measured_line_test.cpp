/*
 * Checks read_measured_line, which sorts one line of measured data into a point, a line to skip or
 * an unreadable line. A point keeps the values and the texts of its first two fields. Fields may
 * be parted by blanks, tabs, a comma or a semicolon, with blanks and tabs allowed around the mark.
 * Anything after the second field is passed over. An unreadable line carries a problem message
 * that names what was expected, using the quantity name given as the second argument, and a flag
 * telling whether the line began with a number.
 */
#include "theta/measured_line.h"

#include <gtest/gtest.h>

namespace sotra {
namespace {

using Kind = MeasuredLine::Kind;

// The two text fields are what the line held, unchanged: "1.138632E-02" stays as written and is
// not rewritten as the double it parses to.
struct PointCase {
    const char* line;
    double temperature;
    double heat_capacity;
    const char* temperature_text;
    const char* heat_capacity_text;
};

TEST(MeasuredLineTest, Points) {
    const PointCase cases[] = {
        // SOTRA.DAT as the program writes it, and with its CR.
        {"       10.000000    1.138632E-02", 10, 1.138632e-2, "10.000000", "1.138632E-02"},
        {"       10.000000    1.138632E-02\r", 10, 1.138632e-2, "10.000000", "1.138632E-02"},
        // Every separator, with blanks and tabs around a mark or not.
        {"10 0.5", 10, 0.5, "10", "0.5"},
        {"10\t0.5", 10, 0.5, "10", "0.5"},
        {"10 \t 0.5", 10, 0.5, "10", "0.5"},
        {"10,0.5", 10, 0.5, "10", "0.5"},
        {"10 , 0.5", 10, 0.5, "10", "0.5"},
        {"10;0.5", 10, 0.5, "10", "0.5"},
        {"10\t;\t0.5", 10, 0.5, "10", "0.5"},
        // Blanks before and after, further columns of the same kind.
        {"  10 0.5  ", 10, 0.5, "10", "0.5"},
        {"10 0.5 0.002 sample A", 10, 0.5, "10", "0.5"},
        {"10,0.5,0.002,sample A", 10, 0.5, "10", "0.5"},
        {"10;0.5;0,002", 10, 0.5, "10", "0.5"},
        {"10,0.5,", 10, 0.5, "10", "0.5"},
        {"10 0.5 # a comment", 10, 0.5, "10", "0.5"},
        // Signs and zeros are points too; their limits are for the table.
        {"-5 0", -5, 0, "-5", "0"},
    };
    for (const PointCase& c : cases) {
        // The quantity name "Cv/R" plays no part in reading a point; it appears only in problem
        // messages.
        const MeasuredLine line = read_measured_line(c.line, "Cv/R");
        // ASSERT, because the values and texts of a line that is not a point are not meaningful.
        ASSERT_EQ(line.kind, Kind::point) << '"' << c.line << "\": " << line.problem;
        EXPECT_EQ(line.temperature, c.temperature) << c.line;
        EXPECT_EQ(line.heat_capacity, c.heat_capacity) << c.line;
        EXPECT_EQ(line.temperature_text, c.temperature_text) << c.line;
        EXPECT_EQ(line.heat_capacity_text, c.heat_capacity_text) << c.line;
    }
}

TEST(MeasuredLineTest, SkippedLines) {
    // A line is skipped when it is empty, holds only blanks, tabs or a CR, or has '#' as its first
    // non-blank character. "#10 0.5" is skipped even though a number follows the mark directly.
    for (const char* text : {"", "\r", "   ", "\t \t", "# T Cv", "   # indented comment", "#10 0.5"}) {
        EXPECT_EQ(read_measured_line(text, "Cv/R").kind, Kind::skipped) << '"' << text << '"';
    }
}

// starts_with_number is true whenever the first field has the form of a number, even one out of
// range such as "1e999".
struct UnreadableCase {
    const char* line;
    bool starts_with_number;
    const char* problem;
};

// Only the marks after the first and the second field are compared. "10 1,25" reads 10, then 1,
// then a comma: blanks against a comma, so a decimal comma is suspected. "10;0.5;0,002" in the
// point cases passes because both of its first two marks are semicolons.
TEST(MeasuredLineTest, UnreadableLinesSayWhatWasExpected) {
    const UnreadableCase cases[] = {
        // The first field.
        {"T Cv", false, "expected a temperature in K as the first field, found \"T\""},
        {"10K 0.5", false, "expected a temperature in K as the first field, found \"10K\""},
        {",10,0.5", false, "expected a temperature in K as the first field, found an empty field"},
        {"1e999 0.5", true,
         "expected a temperature in K as the first field, found \"1e999\", a number out of range"},
        // The second field.
        {"10", true, "expected Cv/R as the second field, found the end of the line"},
        {"10   \r", true, "expected Cv/R as the second field, found the end of the line"},
        {"10,,0.5", true, "expected Cv/R as the second field, found an empty field"},
        {"10;", true, "expected Cv/R as the second field, found an empty field"},
        {"10 abc", true, "expected Cv/R as the second field, found \"abc\""},
        {"10 0.5e", true, "expected Cv/R as the second field, found \"0.5e\""},
        {"10 1e400", true, "expected Cv/R as the second field, found \"1e400\", a number out of range"},
        // A decimal comma: separators of two kinds.
        {"10 1,25", true,
         "blanks after the first field but a comma after the second: a decimal comma? Numbers are written "
         "with a decimal point"},
        {"10;1,25", true,
         "a semicolon after the first field but a comma after the second: a decimal comma? Numbers are "
         "written with a decimal point"},
        {"10,5 1.25", true,
         "a comma after the first field but blanks after the second: a decimal comma? Numbers are written "
         "with a decimal point"},
        {"10,5;1.25", true,
         "a comma after the first field but a semicolon after the second: a decimal comma? Numbers are "
         "written with a decimal point"},
    };
    for (const UnreadableCase& c : cases) {
        const MeasuredLine line = read_measured_line(c.line, "Cv/R");
        // ASSERT, so that the flag and the message are read only from an unreadable line.
        ASSERT_EQ(line.kind, Kind::unreadable) << '"' << c.line << '"';
        EXPECT_EQ(line.starts_with_number, c.starts_with_number) << c.line;
        EXPECT_EQ(line.problem, c.problem) << c.line;
    }
}

// The second argument is put verbatim into the message, as the joules form shows.
TEST(MeasuredLineTest, TheQuantityNamesTheSecondField) {
    EXPECT_EQ(read_measured_line("10", "Cv in J/(mol K)").problem,
              "expected Cv in J/(mol K) as the second field, found the end of the line");
}

}  // namespace
}  // namespace sotra
