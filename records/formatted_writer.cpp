/*
 * Builds one output record from a format text and a list of reals. It walks the format text once:
 * quoted literals are copied, and each F descriptor takes the next value and renders it
 * right-justified in its width, or as stars when it does not fit. Any other character is stepped
 * over, and the record ends when an F finds no value left. write_formatted hands the finished
 * record to the channel.
 */
#include "records/formatted_writer.h"

#include "decimal/fixed_form.h"
#include "decimal/float_bits.h"
#include "decimal/non_finite_text.h"

namespace sotra {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Reads a decimal integer at `pos`; 0 when there is none.
int read_integer(std::string_view text, std::size_t& pos) {
    int value = 0;
    // The cap stops accumulation; any digits past it stay unread, and format_record then steps
    // over them as other characters.
    while (pos < text.size() && is_digit(text[pos]) && value < 100000) {
        value = value * 10 + (text[pos] - '0');
        ++pos;
    }
    return value;
}

// A literal between two equal marks; the mark twice stands for itself.
void copy_literal(std::string_view text, std::size_t& pos, std::string& record) {
    // pos must be on the opening mark; an unclosed literal copies everything to the end of the
    // text.
    const char mark = text[pos++];
    while (pos < text.size()) {
        const char c = text[pos++];
        if (c == mark) {
            if (pos < text.size() && text[pos] == mark) {
                record.push_back(mark);
                ++pos;
                continue;
            }
            return;
        }
        record.push_back(c);
    }
}

}  // namespace

std::string fixed_field(float x, int width, int decimals) {
    const std::string text = is_finite(x) ? render_fixed(x, decimals) : render_non_finite(x, width);
    // With width 5 the text "123.45" (6 characters) becomes "*****"; with width 0 any non-empty
    // text gives an empty field.
    if (text.size() > static_cast<std::size_t>(width)) return std::string(static_cast<std::size_t>(width), '*');
    return std::string(static_cast<std::size_t>(width) - text.size(), ' ') + text;
}

std::string format_record(std::string_view format_text, std::span<const float> values) {
    std::string record;
    std::size_t next_value = 0;
    std::size_t pos = 0;
    while (pos < format_text.size()) {
        const char c = format_text[pos];
        if (c == '\'' || c == '"') {
            copy_literal(format_text, pos, record);
        } else if (c == 'F' || c == 'f') {
            ++pos;
            const int width = read_integer(format_text, pos);
            int decimals = 0;
            // "F8.3" gives width 8 and 3 decimals; "F8" gives width 8 and 0 decimals.
            if (pos < format_text.size() && format_text[pos] == '.') {
                ++pos;
                decimals = read_integer(format_text, pos);
            }
            // Literals before this F are already in the record; later ones are never copied.
            if (next_value == values.size()) break;  // no value left: the record ends here
            record += fixed_field(values[next_value++], width, decimals);
        } else if (c == ')' && pos + 1 == format_text.size()) {
            break;
        } else {
            ++pos;  // the parentheses and the commas between elements
        }
    }
    return record;
}

void write_formatted(TextChannel& channel, std::string_view format_text, std::span<const float> values) {
    write_record(channel, format_record(format_text, values));
}

}  // namespace sotra
