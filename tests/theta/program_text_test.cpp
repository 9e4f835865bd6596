#include "theta/program_text.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "records/number_conversion.h"

namespace sotra {
namespace {

TEST(ProgramReadableTextTest, ShortestForm) {
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {345.0f, "345"},
        {2.0f, "2"},
        {0.5f, "0.5"},
        {4.215f, "4.215"},  // not its exact value, 4.21500015258789...
        {344.99997f, "344.99997"},
        {0.001f, "0.001"},
        {1e-5f, "1e-05"},
        {1.5e10f, "1.5e+10"},
        {std::numeric_limits<float>::denorm_min(), "1e-45"},
    };
    for (const auto& c : cases) EXPECT_EQ(program_readable_text(c.value), c.text) << c.value;
}

// The one value of all the positive finite ones whose shortest text the
// program reads as another (found by trying every one): 7.038531e-26
// rounds to the double that is the midpoint between it and the next
// single-precision value, and that tie goes to the other one. Nine
// digits come back.
TEST(ProgramReadableTextTest, NineDigitsWhereTheShortestComesBackWrong) {
    const float value = std::bit_cast<float>(std::uint32_t{0x15AE'43FD});
    EXPECT_EQ(std::bit_cast<std::uint32_t>(convert_real("7.038531e-26").value), 0x15AE'43FEu);
    EXPECT_EQ(program_readable_text(value), "7.03853069e-26");
}

// Every text comes back through the program's own reading of numbers as the
// same single-precision value, and fits in 14 characters: a sample of every
// order of magnitude, 65537 patterns apart.
TEST(ProgramReadableTextTest, ReadsBackThroughTheProgramsConversion) {
    const std::uint32_t largest = std::bit_cast<std::uint32_t>(std::numeric_limits<float>::max());
    for (std::uint32_t bits = 1; bits < largest; bits += 65537) {
        const float value = std::bit_cast<float>(bits);
        const std::optional<std::string> text = program_readable_text(value);
        ASSERT_TRUE(text.has_value()) << value;
        const ConvertedReal read = convert_real(*text);
        ASSERT_TRUE(read.ok) << *text;
        EXPECT_EQ(std::bit_cast<std::uint32_t>(read.value), bits) << *text;
        EXPECT_LE(text->size(), 14u) << *text;
    }
}

// The largest value's shortest text, 3.4028235e+38, and its nine digits,
// 3.40282347e+38, both lie beyond the bound above which the program
// refuses a number: it has no text; the value below it has one.
TEST(ProgramReadableTextTest, LargestValueHasNoText) {
    const float largest = std::numeric_limits<float>::max();
    EXPECT_FALSE(program_readable_text(largest).has_value());
    EXPECT_EQ(program_readable_text(std::nextafter(largest, 0.0f)), "3.4028233e+38");
}

TEST(KappaTextTest, ThreeSignificantDigits) {
    const struct {
        double kappa;
        const char* text;
    } cases[] = {
        {1.0 / 3.0, "0.333"},
        {0.3336, "0.334"},
        {1.0, "1.00"},
        {1.524, "1.52"},
        {10.21, "10.2"},
        {84.214, "84.2"},
        {112.3, "112"},
        {1123.4, "1123"},
        {1e7, "10000000"},
    };
    for (const auto& c : cases) EXPECT_EQ(kappa_text(c.kappa), c.text) << c.kappa;
}

}  // namespace
}  // namespace sotra
