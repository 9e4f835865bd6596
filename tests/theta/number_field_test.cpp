#include "theta/number_field.h"

#include <gtest/gtest.h>

namespace sotra {
namespace {

using Kind = NumberField::Kind;

struct FieldCase {
    const char* text;
    Kind kind;
    double value;  // when a number
};

TEST(NumberFieldTest, SyntaxAndValue) {
    const FieldCase cases[] = {
        // The forms measured data and SOTRA.DAT use.
        {"10", Kind::number, 10},
        {"10.000000", Kind::number, 10},
        {"1.138632E-02", Kind::number, 1.138632e-2},
        {"2.817900", Kind::number, 2.8179},
        {".5", Kind::number, 0.5},
        {"5.", Kind::number, 5},
        {"+3", Kind::number, 3},
        {"-3", Kind::number, -3},
        {"1.5e2", Kind::number, 150},
        {"1.5D2", Kind::number, 150},
        {"1.5d-2", Kind::number, 0.015},
        {"1E+2", Kind::number, 100},
        // The nearest double, not a sum of rounded parts.
        {"0.1", Kind::number, 0.1},
        {"8.314462618", Kind::number, 8.314462618},
        // Zeros: a zero mantissa whatever its exponent, and too small for a double.
        {"0", Kind::number, 0},
        {"0e999999999999", Kind::number, 0},
        {"1e-400", Kind::number, 0},
        {"0.0000001e-330", Kind::number, 0},
        // Beyond double precision (catches taking an overflow for an underflow
        // when the digits sit before the point or after it).
        {"1e309", Kind::out_of_range, 0},
        {"123456e304", Kind::out_of_range, 0},
        {"0.001e312", Kind::out_of_range, 0},
        {"1e99999999999999999999", Kind::out_of_range, 0},
        // Not numbers.
        {"", Kind::not_a_number, 0},
        {".", Kind::not_a_number, 0},
        {"+", Kind::not_a_number, 0},
        {"1.2.3", Kind::not_a_number, 0},
        {"1,5", Kind::not_a_number, 0},
        {"1.5E", Kind::not_a_number, 0},
        {"1.5E+", Kind::not_a_number, 0},
        {"1.5Q2", Kind::not_a_number, 0},
        {"2.5-3", Kind::not_a_number, 0},
        {"0x10", Kind::not_a_number, 0},
        {"inf", Kind::not_a_number, 0},
        {"nan", Kind::not_a_number, 0},
        {"T", Kind::not_a_number, 0},
        {"10K", Kind::not_a_number, 0},
        {"--3", Kind::not_a_number, 0},
        {"1e5x", Kind::not_a_number, 0},
    };
    for (const FieldCase& c : cases) {
        const NumberField field = read_number_field(c.text);
        EXPECT_EQ(field.kind, c.kind) << '"' << c.text << '"';
        if (c.kind == Kind::number) {
            EXPECT_EQ(field.value, c.value) << '"' << c.text << '"';
        }
    }
}

}  // namespace
}  // namespace sotra
