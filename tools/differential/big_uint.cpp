/*
 * An unsigned integer kept as a fixed array of 64 little-endian limbs, with size_ counting the
 * limbs in use. Every mutating operation ends by trimming zero top limbs, and limbs past size_ are
 * kept zero; bit_length, compare, bits_from and the shifts rely on this. from_decimal and the
 * power helpers build values by repeated multiply_small and add_small, and decimal() peels off
 * nine digits at a time with divide_small. Growth past kLimbs ends in too_large, which aborts.
 */
#include "tools/differential/big_uint.h"

#include <bit>
#include <cstdio>
#include <cstdlib>

#include "decimal/product_128.h"

namespace sotra::differential {
namespace {

// This is the largest power of ten below 2^64, so power_of_ten can multiply by it in one step.
constexpr std::uint64_t kTenToThe19 = 10000000000000000000ull;
constexpr std::uint32_t kTenToThe9 = 1000000000;

[[noreturn]] void too_large() {
    std::fputs("BigUint: value does not fit in 4096 bits\n", stderr);
    std::abort();
}

}  // namespace

BigUint::BigUint(std::uint64_t value) {
    if (value != 0) {
        limbs_[0] = value;
        size_ = 1;
    }
}

BigUint BigUint::from_decimal(std::string_view digits) {
    BigUint result;
    std::size_t pos = 0;
    while (pos < digits.size()) {
        // Up to 19 digits at a time.
        const std::size_t take = std::min<std::size_t>(19, digits.size() - pos);
        std::uint64_t chunk = 0;
        std::uint64_t scale = 1;
        for (std::size_t i = 0; i < take; ++i) {
            chunk = chunk * 10 + static_cast<std::uint64_t>(digits[pos + i] - '0');
            scale *= 10;
        }
        result.multiply_small(scale);
        result.add_small(chunk);
        pos += take;
    }
    return result;
}

BigUint BigUint::power_of_ten(int n) {
    BigUint result(1);
    // power_of_ten(45) multiplies twice by 10^19 and then once by 10^7.
    for (; n >= 19; n -= 19) result.multiply_small(kTenToThe19);
    std::uint64_t rest = 1;
    for (; n > 0; --n) rest *= 10;
    result.multiply_small(rest);
    return result;
}

BigUint BigUint::power_of_five(int n) {
    // This is the largest power of five below 2^64; power_of_five(30) is one step of 5^27 and then
    // 125.
    constexpr std::uint64_t kFiveToThe27 = 7450580596923828125ull;
    BigUint result(1);
    for (; n >= 27; n -= 27) result.multiply_small(kFiveToThe27);
    std::uint64_t rest = 1;
    for (; n > 0; --n) rest *= 5;
    result.multiply_small(rest);
    return result;
}

int BigUint::bit_length() const {
    if (size_ == 0) return 0;
    // This depends on a nonzero top limb. Two limbs with a top limb of 1 give 64 + 1 = 65.
    return 64 * (size_ - 1) + std::bit_width(limbs_[size_ - 1]);
}

bool BigUint::any_bit_below(int n) const {
    if (n <= 0) return false;
    const int whole = n / 64;
    for (int i = 0; i < whole && i < size_; ++i) {
        if (limbs_[i] != 0) return true;
    }
    const int part = n % 64;
    // When whole >= size_, the partial limb lies past size_ and is therefore zero.
    if (part == 0 || whole >= size_) return false;
    return (limbs_[whole] & ((std::uint64_t{1} << part) - 1)) != 0;
}

std::uint64_t BigUint::bits_from(int low) const {
    const int limb = low / 64;
    const int offset = low % 64;
    const std::uint64_t lo = limb < size_ ? limbs_[limb] : 0;
    // Limbs past size_ read as zero, so a window that runs off the top fills with zero bits.
    const std::uint64_t hi = limb + 1 < size_ ? limbs_[limb + 1] : 0;
    if (offset == 0) return lo;
    return (lo >> offset) | (hi << (64 - offset));
}

void BigUint::multiply_small(std::uint64_t factor) {
    if (factor == 0) {
        *this = BigUint();
        return;
    }
    std::uint64_t carry = 0;
    for (int i = 0; i < size_; ++i) {
        // limb x factor + carry is below 2^128: the carry into the high
        // half is at most 1.
        const Product128 product = product_128(limbs_[i], factor);
        limbs_[i] = product.low + carry;
        // A sum that wraps below carry shows that adding the carry overflowed the low half, which
        // moves 1 into the new carry.
        carry = product.high + (limbs_[i] < carry ? 1 : 0);
    }
    if (carry != 0) {
        if (size_ == kLimbs) too_large();
        limbs_[size_++] = carry;
    }
}

void BigUint::add_small(std::uint64_t addend) {
    for (int i = 0; addend != 0; ++i) {
        if (i == size_) {
            if (size_ == kLimbs) too_large();
            limbs_[size_++] = 0;
        }
        const std::uint64_t sum = limbs_[i] + addend;
        // A sum below the addend means the add wrapped, so a carry of 1 goes on to the next limb.
        // A limb past size_ is opened as zero first.
        addend = sum < addend ? 1 : 0;
        limbs_[i] = sum;
    }
}

std::uint32_t BigUint::divide_small(std::uint32_t divisor) {
    // Each limb as two 32-bit halves: the remainder is below the divisor,
    // so remainder x 2^32 + half stays below 2^64.
    std::uint64_t remainder = 0;
    for (int i = size_ - 1; i >= 0; --i) {
        // Division runs from the top limb down, so each remainder carries into the next lower
        // half.
        const std::uint64_t upper = (remainder << 32) | (limbs_[i] >> 32);
        remainder = upper % divisor;
        const std::uint64_t lower = (remainder << 32) | (limbs_[i] & 0xFFFF'FFFF);
        remainder = lower % divisor;
        limbs_[i] = ((upper / divisor) << 32) | (lower / divisor);
    }
    trim();
    return static_cast<std::uint32_t>(remainder);
}

void BigUint::shift_left(int bits) {
    if (size_ == 0 || bits == 0) return;
    const int whole = bits / 64;
    const int part = bits % 64;
    const int new_size = size_ + whole + 1;
    // One extra limb beyond kLimbs is allowed only when no bits would be shifted into it.
    if (new_size > kLimbs + 1 || (new_size == kLimbs + 1 && part != 0 &&
                                  (limbs_[size_ - 1] >> (64 - part)) != 0)) {
        too_large();
    }
    for (int i = size_ - 1; i >= 0; --i) {
        const std::uint64_t limb = limbs_[i];
        if (part == 0) {
            limbs_[i + whole] = limb;
        } else {
            // Going from the top limb down means the target above was already written this pass,
            // so OR-ing in the spilled high bits is correct. Bits bound for limb kLimbs are
            // dropped, which the check above allows only when they are zero.
            if (i + whole + 1 < kLimbs) limbs_[i + whole + 1] |= limb >> (64 - part);
            limbs_[i + whole] = limb << part;
        }
    }
    for (int i = 0; i < whole; ++i) limbs_[i] = 0;
    size_ = std::min(new_size, kLimbs);
    trim();
}

void BigUint::shift_right(int bits) {
    if (size_ == 0 || bits == 0) return;
    const int whole = bits / 64;
    const int part = bits % 64;
    if (whole >= size_) {
        *this = BigUint();
        return;
    }
    for (int i = 0; i < size_ - whole; ++i) {
        std::uint64_t limb = limbs_[i + whole];
        if (part != 0) {
            limb >>= part;
            if (i + whole + 1 < size_) limb |= limbs_[i + whole + 1] << (64 - part);
        }
        limbs_[i] = limb;
    }
    // The vacated top limbs are cleared to keep limbs past size_ zero.
    for (int i = size_ - whole; i < size_; ++i) limbs_[i] = 0;
    size_ -= whole;
    trim();
}

void BigUint::subtract(const BigUint& other) {
    std::uint64_t borrow = 0;
    for (int i = 0; i < size_; ++i) {
        const std::uint64_t b = i < other.size_ ? other.limbs_[i] : 0;
        const std::uint64_t d1 = limbs_[i] - b;
        const std::uint64_t borrow1 = limbs_[i] < b ? 1 : 0;
        const std::uint64_t d2 = d1 - borrow;
        const std::uint64_t borrow2 = d1 < borrow ? 1 : 0;
        limbs_[i] = d2;
        borrow = borrow1 | borrow2;
    }
    // The loop covers only this value's limbs, so a longer other is caught here as going below
    // zero.
    if (borrow != 0 || other.size_ > size_) {
        std::fputs("BigUint: subtraction below zero\n", stderr);
        std::abort();
    }
    trim();
}

std::string BigUint::decimal() const {
    if (size_ == 0) return "0";
    BigUint rest = *this;
    std::string reversed;
    while (!rest.is_zero()) {
        // Each remainder gives nine digits, lowest first. Zero-padding stops only in the last
        // chunk. For 10^9, the first chunk 0 writes nine zeros and the next chunk writes "1".
        std::uint32_t chunk = rest.divide_small(kTenToThe9);
        for (int i = 0; i < 9; ++i) {
            reversed.push_back(static_cast<char>('0' + chunk % 10));
            chunk /= 10;
            if (rest.is_zero() && chunk == 0) break;
        }
    }
    return std::string(reversed.rbegin(), reversed.rend());
}

int compare(const BigUint& a, const BigUint& b) {
    // Comparing sizes first is valid only because both values are trimmed.
    if (a.size_ != b.size_) return a.size_ < b.size_ ? -1 : 1;
    for (int i = a.size_ - 1; i >= 0; --i) {
        if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
    }
    return 0;
}

void BigUint::trim() {
    while (size_ > 0 && limbs_[size_ - 1] == 0) --size_;
}

}  // namespace sotra::differential
