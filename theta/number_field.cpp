#include "theta/number_field.h"

#include <charconv>
#include <string>
#include <system_error>

namespace sotra {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_sign(char c) { return c == '+' || c == '-'; }

}  // namespace

NumberField read_number_field(std::string_view text) {
    NumberField field;
    // 1. The syntax, and the text the standard conversion takes: no plus
    //    sign, E for every exponent letter. `magnitude` counts the places
    //    of the integer part (negative: zeros after the point before the
    //    first significant digit), to tell an overflow from an underflow.
    std::string plain;
    std::size_t pos = 0;
    if (pos < text.size() && is_sign(text[pos])) {
        if (text[pos] == '-') plain += '-';
        ++pos;
    }
    bool any_digit = false;
    bool seen_point = false;
    bool significant = false;
    long magnitude = 0;
    for (; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (c == '.' && !seen_point) {
            seen_point = true;
        } else if (is_digit(c)) {
            any_digit = true;
            if (c != '0') significant = true;
            if (!seen_point && significant) ++magnitude;
            if (seen_point && !significant) --magnitude;
        } else {
            break;
        }
        plain += c;
    }
    if (!any_digit) return field;
    long exponent = 0;
    if (pos < text.size()) {
        const char letter = text[pos++];
        if (letter != 'E' && letter != 'e' && letter != 'D' && letter != 'd') return field;
        plain += 'e';
        bool negative = false;
        if (pos < text.size() && is_sign(text[pos])) negative = text[pos++] == '-';
        if (negative) plain += '-';
        if (pos == text.size()) return field;
        for (; pos < text.size(); ++pos) {
            if (!is_digit(text[pos])) return field;
            plain += text[pos];
            // Beyond a million the exponent's size no longer matters.
            if (exponent < 1'000'000) exponent = exponent * 10 + (text[pos] - '0');
        }
        if (negative) exponent = -exponent;
    }
    // 2. The value. A zero mantissa is zero, whatever its exponent.
    if (!significant) {
        field.kind = NumberField::Kind::number;
        return field;
    }
    const char* const end = plain.data() + plain.size();
    const std::from_chars_result result = std::from_chars(plain.data(), end, field.value);
    if (result.ec == std::errc::result_out_of_range) {
        // Beyond double precision: too large is an error, too small is zero.
        if (magnitude + exponent > 0) {
            field.kind = NumberField::Kind::out_of_range;
            return field;
        }
        field.value = plain[0] == '-' ? -0.0 : 0.0;
    } else if (result.ec != std::errc() || result.ptr != end) {
        return field;
    }
    field.kind = NumberField::Kind::number;
    return field;
}

}  // namespace sotra
