#include "theta/program_text.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "records/number_conversion.h"

namespace sotra {
namespace {

bool reads_back(std::string_view text, float value) {
    const ConvertedReal read = convert_real(text);
    return read.ok && std::bit_cast<std::uint32_t>(read.value) == std::bit_cast<std::uint32_t>(value);
}

}  // namespace

std::optional<std::string> program_readable_text(float value) {
    char buffer[64];
    // 1. The shortest text that rounds straight to the value.
    std::to_chars_result result = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, result.ptr);
    if (reads_back(text, value)) return text;
    // 2. The program rounds the text to double precision and then to
    //    single; where the shortest text lies within a double's rounding of
    //    the midpoint between two single-precision values, it can come back
    //    as the other one. Nine significant digits lie within 5e-9 of the
    //    value, far inside its half unit of at least 2.9e-8, and come
    //    back unless the reading refuses them.
    result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 9);
    text.assign(buffer, result.ptr);
    if (reads_back(text, value)) return text;
    return std::nullopt;
}

std::string shortest_text(double value) {
    char buffer[64];
    const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string kappa_text(double kappa) {
    char buffer[400];
    // Three significant digits: two decimals from 1 up, three below 1, and
    // so on; none from 100 up.
    const int decimals = kappa > 0.0 ? std::max(0, 2 - static_cast<int>(std::floor(std::log10(kappa)))) : 2;
    const std::to_chars_result result =
        std::to_chars(buffer, buffer + sizeof buffer, kappa, std::chars_format::fixed, decimals);
    return std::string(buffer, result.ptr);
}

}  // namespace sotra
