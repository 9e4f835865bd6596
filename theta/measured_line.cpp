/*
 * Splits one line of measured data into fields, reads the first two as numbers, and classifies the
 * line as skipped, a point or unreadable. A field ends at a blank, tab, comma or semicolon.
 * separator_at reports what joins one field to the next and where the next one starts. The
 * separator after the second field must match the one after the first. Unreadable lines carry a
 * message that names what was expected and what was found.
 */
#include "theta/measured_line.h"

#include "theta/number_field.h"

namespace sotra {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_mark(char c) { return c == ',' || c == ';'; }

// Returns the first position at or after pos that is not a blank or tab, or the line's size.
std::size_t skip_blanks(std::string_view line, std::size_t pos) {
    while (pos < line.size() && is_blank(line[pos])) ++pos;
    return pos;
}

// A field runs up to a blank, a tab, a comma, a semicolon or the end.
std::size_t field_end(std::string_view line, std::size_t pos) {
    while (pos < line.size() && !is_blank(line[pos]) && !is_mark(line[pos])) ++pos;
    return pos;
}

enum class SeparatorKind { none, blanks, comma, semicolon };

struct Separator {
    SeparatorKind kind = SeparatorKind::none;  // none: only blanks up to the end
    std::size_t next = 0;                      // where the next field starts
};

// For "10 , 2" with pos 2: the blanks are skipped to the comma at 3, and next is 5. For "10 2" the
// kind is blanks and next is 3. For "10   " the kind is none. In "10,,2" next lands on the second
// comma, which leaves an empty second field.
Separator separator_at(std::string_view line, std::size_t pos) {
    Separator separator;
    pos = skip_blanks(line, pos);
    if (pos == line.size()) {
        separator.next = pos;
        return separator;
    }
    separator.kind = SeparatorKind::blanks;
    if (is_mark(line[pos])) {
        separator.kind = line[pos] == ',' ? SeparatorKind::comma : SeparatorKind::semicolon;
        pos = skip_blanks(line, pos + 1);
    }
    separator.next = pos;
    return separator;
}

// none is never passed in: a first separator of none returns early, and a second of none skips the
// comparison.
std::string_view separator_name(SeparatorKind kind) {
    switch (kind) {
        case SeparatorKind::comma: return "a comma";
        case SeparatorKind::semicolon: return "a semicolon";
        default: return "blanks";
    }
}

std::string found(std::string_view field) {
    if (field.empty()) return "an empty field";
    return "\"" + std::string(field) + "\"";
}

// starts_with_number is false only when the first field is not number syntax at all.
MeasuredLine unreadable(std::string problem, bool starts_with_number) {
    MeasuredLine line;
    line.kind = MeasuredLine::Kind::unreadable;
    line.starts_with_number = starts_with_number;
    line.problem = std::move(problem);
    return line;
}

// What was expected in a field that is not a usable number, or "" for one that is.
std::string field_problem(const NumberField& number, std::string_view expected, std::string_view field) {
    switch (number.kind) {
        case NumberField::Kind::number: return {};
        case NumberField::Kind::out_of_range:
            return "expected " + std::string(expected) + ", found " + found(field) + ", a number out of range";
        case NumberField::Kind::not_a_number: break;
    }
    return "expected " + std::string(expected) + ", found " + found(field);
}

}  // namespace

MeasuredLine read_measured_line(std::string_view line, std::string_view quantity) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // 1. Blank lines and comments.
    const std::size_t first = skip_blanks(line, 0);
    // The default MeasuredLine is of kind skipped.
    if (first == line.size() || line[first] == '#') return {};
    // 2. The temperature.
    const std::size_t first_end = field_end(line, first);
    const std::string_view temperature_text = line.substr(first, first_end - first);
    const NumberField temperature = read_number_field(temperature_text);
    const std::string temperature_problem =
        field_problem(temperature, "a temperature in K as the first field", temperature_text);
    if (!temperature_problem.empty()) {
        // A first field out of range still looks like a number, so it is flagged as one.
        return unreadable(temperature_problem, temperature.kind == NumberField::Kind::out_of_range);
    }
    // 3. The heat capacity.
    const std::string expected = std::string(quantity) + " as the second field";
    const Separator after_first = separator_at(line, first_end);
    // Only blanks and tabs follow the temperature.
    if (after_first.kind == SeparatorKind::none) {
        return unreadable("expected " + expected + ", found the end of the line", true);
    }
    const std::size_t second_end = field_end(line, after_first.next);
    const std::string_view heat_capacity_text = line.substr(after_first.next, second_end - after_first.next);
    // Catches "10,,2" and "10, ;2", where a mark follows the separator directly.
    if (heat_capacity_text.empty()) return unreadable("expected " + expected + ", found an empty field", true);
    // 4. The two separators alike.
    const Separator after_second = separator_at(line, second_end);
    // The separators are compared before the second field is read as a number, so "10 abc,3" gets
    // the decimal-comma message. Trailing blanks after the second field give none and are allowed.
    if (after_second.kind != SeparatorKind::none && after_second.kind != after_first.kind) {
        return unreadable(std::string(separator_name(after_first.kind)) + " after the first field but " +
                              std::string(separator_name(after_second.kind)) +
                              " after the second: a decimal comma? Numbers are written with a decimal point",
                          true);
    }
    const NumberField heat_capacity = read_number_field(heat_capacity_text);
    const std::string heat_capacity_problem = field_problem(heat_capacity, expected, heat_capacity_text);
    if (!heat_capacity_problem.empty()) return unreadable(heat_capacity_problem, true);

    MeasuredLine point;
    point.kind = MeasuredLine::Kind::point;
    point.temperature = temperature.value;
    point.heat_capacity = heat_capacity.value;
    // These views point into the caller's line, which must outlive the returned MeasuredLine.
    point.temperature_text = temperature_text;
    point.heat_capacity_text = heat_capacity_text;
    return point;
}

}  // namespace sotra
