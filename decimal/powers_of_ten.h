// The table 10^0 .. 10^(N-1) in the unsigned type T, made at compile time.
#pragma once

#include <array>
#include <cstddef>

namespace sotra {

template <typename T, std::size_t N>
constexpr std::array<T, N> powers_of_ten() {
    std::array<T, N> powers{};
    powers[0] = 1;
    for (std::size_t k = 1; k < N; ++k) powers[k] = powers[k - 1] * 10;
    return powers;
}

}  // namespace sotra
