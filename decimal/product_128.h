// product_128: the exact 128-bit product of two 64-bit integers, the only
// arithmetic wider than 64 bits in the program.
//
// Two ways to form it, which give the same bits:
// - native: the compiler's own 128-bit unsigned integer, where it has one
//   (64-bit GCC and Clang targets);
// - portable: four 32-bit by 32-bit products, each exact in 64 bits, summed
//   with their carries; for every other compiler and target (32-bit x86 and
//   ARM, MSVC).
// product_128 takes the native form where there is one, unless the build
// defines SOTRA_PORTABLE_PRODUCT_128 (the CMake option of that name), which
// makes the program use the portable one everywhere.
#pragma once

#include <cstdint>

#if defined(__SIZEOF_INT128__)
#define SOTRA_HAVE_NATIVE_PRODUCT_128 1
#else
#define SOTRA_HAVE_NATIVE_PRODUCT_128 0
#endif

namespace sotra {

struct Product128 {
    std::uint64_t high = 0;  // bits 64-127
    std::uint64_t low = 0;   // bits 0-63

    friend constexpr bool operator==(const Product128&, const Product128&) = default;
};

// a x b from four 32-bit products.
constexpr Product128 product_128_portable(std::uint64_t a, std::uint64_t b) {
    constexpr std::uint64_t kLow32 = 0xFFFF'FFFF;
    // 1. Each factor in two 32-bit halves: a = a1 x 2^32 + a0, b likewise.
    const std::uint64_t a0 = a & kLow32;
    const std::uint64_t a1 = a >> 32;
    const std::uint64_t b0 = b & kLow32;
    const std::uint64_t b1 = b >> 32;
    // 2. The four partial products; each is below 2^64.
    const std::uint64_t p00 = a0 * b0;
    const std::uint64_t p01 = a0 * b1;
    const std::uint64_t p10 = a1 * b0;
    const std::uint64_t p11 = a1 * b1;
    // 3. The middle column: the high half of p00 and the low halves of p01
    //    and p10, at most 3 x (2^32 - 1), so it cannot overflow.
    const std::uint64_t middle = (p00 >> 32) + (p01 & kLow32) + (p10 & kLow32);
    // 4. The low 64 bits take the middle column's low half; its high half
    //    carries into the high 64 bits with the high halves of p01 and p10.
    return Product128{p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32), (middle << 32) | (p00 & kLow32)};
}

#if SOTRA_HAVE_NATIVE_PRODUCT_128

namespace product_128_detail {
// The compiler's 128-bit integer; __extension__ keeps -Wpedantic quiet about
// a type the language itself does not name.
__extension__ typedef unsigned __int128 NativeUint128;
}  // namespace product_128_detail

// a x b by the compiler's 128-bit integer.
constexpr Product128 product_128_native(std::uint64_t a, std::uint64_t b) {
    using product_128_detail::NativeUint128;
    const NativeUint128 product = static_cast<NativeUint128>(a) * b;
    return Product128{static_cast<std::uint64_t>(product >> 64), static_cast<std::uint64_t>(product)};
}

#endif

// a x b, by the form the build takes.
constexpr Product128 product_128(std::uint64_t a, std::uint64_t b) {
#if SOTRA_HAVE_NATIVE_PRODUCT_128 && !defined(SOTRA_PORTABLE_PRODUCT_128)
    return product_128_native(a, b);
#else
    return product_128_portable(a, b);
#endif
}

}  // namespace sotra
