// The 128-bit product in both its forms, whichever one the build uses: the
// four 32-bit products against known products and, over random operands,
// against the compiler's 128-bit integer where it has one and against a
// plain schoolbook product in 16-bit pieces everywhere.
#include "decimal/product_128.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <ios>
#include <random>

namespace sotra {
namespace {

struct ProductCase {
    std::uint64_t a;
    std::uint64_t b;
    Product128 expected;  // worked out apart with arbitrary-precision integers
};

constexpr std::uint64_t kMax = 0xFFFF'FFFF'FFFF'FFFF;

// Products whose partial products and carries sit at their extremes: zero
// and one factors, a single carry across 2^64, the largest product, the
// middle column carrying twice, and the factors the digit conversion uses.
constexpr ProductCase kProducts[] = {
    {0, 0, {0, 0}},
    {0, kMax, {0, 0}},
    {1, kMax, {0, kMax}},
    {0x1'0000'0000, 0x1'0000'0000, {1, 0}},
    {0xFFFF'FFFF, 0xFFFF'FFFF, {0, 0xFFFF'FFFE'0000'0001}},
    {kMax, 2, {1, 0xFFFF'FFFF'FFFF'FFFE}},
    {kMax, kMax, {0xFFFF'FFFF'FFFF'FFFE, 1}},
    {0xFFFF'FFFF'0000'0001, 0xFFFF'FFFF'0000'0001, {0xFFFF'FFFE'0000'0002, 0xFFFF'FFFE'0000'0001}},
    {0x1'FFFF'FFFF, 0xFFFF'FFFF'0000'0000, {0x1'FFFF'FFFD, 0x1'0000'0000}},
    {0x8000'0000'0000'0000, 0x8000'0000'0000'0000, {0x4000'0000'0000'0000, 0}},
    {0x8000'0000'0000'0001, 0x7FFF'FFFF'FFFF'FFFF, {0x3FFF'FFFF'FFFF'FFFF, kMax}},
    {0x1234'5678'9ABC'DEF0, 0x0FED'CBA9'8765'4321, {0x0121'FA00'AD77'D742, 0x2236'D88F'E561'8CF0}},
    // The largest significand by 10^19, and by 10^12 x 10^19.
    {0xFF'FFFF, 10'000'000'000'000'000'000u, {0x8A'C722, 0x79C2'C4FB'7618'0000}},
    {0xE8D4'A427'2B5A'F000, 10'000'000'000'000'000'000u, {0x7E37'BDA1'EB02'7128, 0x65EE'B4D9'8000'0000}},
};

// The product in 16-bit pieces, column by column, as on paper.
Product128 schoolbook_product(std::uint64_t a, std::uint64_t b) {
    std::array<std::uint64_t, 8> column{};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            column[i + j] += ((a >> (16 * i)) & 0xFFFF) * ((b >> (16 * j)) & 0xFFFF);
        }
    }
    std::array<std::uint64_t, 8> piece{};
    std::uint64_t carry = 0;
    for (int k = 0; k < 8; ++k) {
        const std::uint64_t sum = column[k] + carry;
        piece[k] = sum & 0xFFFF;
        carry = sum >> 16;
    }
    Product128 p;
    for (int k = 3; k >= 0; --k) {
        p.low = (p.low << 16) | piece[k];
        p.high = (p.high << 16) | piece[k + 4];
    }
    return p;
}

::testing::AssertionResult same_product(const char* form, std::uint64_t a, std::uint64_t b, Product128 got,
                                        Product128 expected) {
    if (got == expected) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << std::hex << form << " 0x" << a << " x 0x" << b << ": got 0x" << got.high
                                         << " 0x" << got.low << ", expected 0x" << expected.high << " 0x"
                                         << expected.low;
}

TEST(Product128Test, EveryFormGivesTheKnownProducts) {
    for (const ProductCase& c : kProducts) {
        for (const auto& [a, b] : {std::array{c.a, c.b}, std::array{c.b, c.a}}) {
            EXPECT_TRUE(same_product("portable", a, b, product_128_portable(a, b), c.expected));
            EXPECT_TRUE(same_product("chosen", a, b, product_128(a, b), c.expected));
            EXPECT_TRUE(same_product("schoolbook", a, b, schoolbook_product(a, b), c.expected));
#if SOTRA_HAVE_NATIVE_PRODUCT_128
            EXPECT_TRUE(same_product("native", a, b, product_128_native(a, b), c.expected));
#endif
        }
    }
}

TEST(Product128Test, FormsAgreeOnRandomOperands) {
    // Uniform operands, and operands whose 32-bit halves are often all ones
    // or zero, where the carries of the middle column are at their largest.
    std::mt19937_64 random(20261101);
    const std::uint64_t halves[] = {0, 0xFFFF'FFFF, 0xFFFF'FFFF'0000'0000, kMax};
    for (int i = 0; i < 200'000; ++i) {
        std::uint64_t a = random();
        std::uint64_t b = random();
        if (i % 4 == 1) a |= halves[random() % 4];
        if (i % 4 == 2) b &= ~halves[random() % 4];
        const Product128 portable = product_128_portable(a, b);
        ASSERT_TRUE(same_product("portable", a, b, portable, schoolbook_product(a, b)));
#if SOTRA_HAVE_NATIVE_PRODUCT_128
        ASSERT_TRUE(same_product("native", a, b, product_128_native(a, b), portable));
#endif
    }
}

}  // namespace
}  // namespace sotra
