/*
 * Builds the theta(T) table from measured text, line by line. make_theta_table splits lines, lets
 * read_measured_line classify each, checks that temperatures increase, and hands each point to
 * point_of. point_of either yields a ThetaPoint or a reason that becomes a notice. After the loop
 * come whole-table checks: no points read, no point with a theta, more points than the program
 * reads, and a notice counting points with large kappa. Any fatal error clears points and notices
 * and leaves only the error.
 */
#include "theta/theta_table.h"

#include <charconv>

#include "calc/debye_heat_capacity.h"
#include "process/failure_causes.h"
#include "theta/debye_inverse.h"
#include "theta/measured_line.h"
#include "theta/program_text.h"
#include "theta/program_theta.h"
#include "theta/sensitivity.h"

namespace sotra {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// With chars_format::general and a precision, to_chars writes `digits` significant digits, and 64
// bytes is enough for any double at the precisions used here.
std::string number_text(double value, int digits) {
    char buffer[64];
    const std::to_chars_result result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits);
    return std::string(buffer, result.ptr);
}

// How the messages speak of the heat capacity, in the unit it is given in.
struct Units {
    std::string quantity;  // names the field
    std::string prefix;    // before a value
    std::string suffix;    // after it
    std::string limit;     // the classical limit, named and valued
};

// The limit is shown to 9 significant digits, enough to give back the single-precision modes
// factor it is compared against.
Units units_for(const ThetaRequest& request, float modes_factor) {
    if (request.joules) {
        return {"Cv in J/(mol K)", "Cv = ", " J/(mol K)",
                "3NR = " + number_text(static_cast<double>(modes_factor) * kGasConstant, 9) + " J/(mol K)"};
    }
    return {"Cv/R", "Cv/R = ", "", "3N = " + number_text(static_cast<double>(modes_factor), 9)};
}

// The one point of a line, or why it has no theta.
struct PointOutcome {
    bool has_theta = false;
    ThetaPoint point;
    std::string reason;  // when it has none
};

// The checks run in order and return at the first failure, so a point gets one reason only.
PointOutcome point_of(const MeasuredLine& line, float modes_factor, bool joules, const Units& units) {
    PointOutcome outcome;
    const std::string temperature = "the temperature " + std::string(line.temperature_text);
    const std::string heat_capacity = units.prefix + std::string(line.heat_capacity_text) + units.suffix;
    const std::string outside = " outside the single-precision range that sotra reads";
    // 1. The temperature, as the program will hold it.
    if (!(line.temperature > 0.0)) {
        outcome.reason = temperature + " is not above 0 K";
        return outcome;
    }
    // A positive double can still round to 0 in single precision, or have no text the program
    // reads back.
    const float t = static_cast<float>(line.temperature);
    if (t == 0.0f || !program_readable_text(t)) {
        outcome.reason = temperature + " is" + outside;
        return outcome;
    }
    // 2. The heat capacity against its limits.
    const double cv_over_r = joules ? line.heat_capacity / kGasConstant : line.heat_capacity;
    if (!(cv_over_r > 0.0)) {
        outcome.reason = heat_capacity + " is not above 0";
        return outcome;
    }
    // Compared in double against the float 3N, so a Cv/R equal to 3N is rejected before inversion.
    if (cv_over_r >= static_cast<double>(modes_factor)) {
        outcome.reason = heat_capacity + " is at or above the classical limit " + units.limit;
        return outcome;
    }
    // 3. The root, and theta in single precision.
    const DebyeInverse inverse = invert_debye_heat_capacity(cv_over_r / static_cast<double>(modes_factor));
    if (inverse.outcome == DebyeInverse::Outcome::above_range) {
        outcome.reason = heat_capacity + " is within " + number_text(1.0 - debye_heat_capacity(kSmallestX), 2) +
                         " of the classical limit " + units.limit +
                         ": theta would be below T/1000, where the heat capacity cannot tell it from 0";
        return outcome;
    }
    // Any outcome other than found and above_range gives theta 0, which the next check reports as
    // outside the range.
    const float theta =
        inverse.outcome == DebyeInverse::Outcome::found ? program_theta(inverse.x, t, modes_factor, cv_over_r) : 0.0f;
    if (theta == 0.0f || !program_readable_text(theta)) {
        outcome.reason = heat_capacity + " gives a theta" + outside;
        return outcome;
    }
    outcome.has_theta = true;
    // kappa comes from the double root x, not from the rounded theta.
    outcome.point = {t, theta, heat_capacity_sensitivity(inverse.x)};
    return outcome;
}

// The previous point, for the order of the temperatures.
struct Previous {
    bool any = false;
    double temperature = 0.0;
    // The temperature as a float, for the second order check; text keeps the line's own spelling
    // for messages.
    float single = 0.0f;
    std::string text;
    long line = 0;
};

}  // namespace

ThetaTable make_theta_table(std::string_view measured, const ThetaRequest& request) {
    ThetaTable table;
    const std::string source(request.source_name);
    // Clears points and notices and returns a copy, so a failed table carries only its error.
    const auto fail = [&table](std::string message) {
        table.points.clear();
        table.notices.clear();
        table.error = std::move(message);
        return table;
    };
    // 3 times N in double, then rounded to float, as the program forms it.
    const float modes_factor = static_cast<float>(3.0 * static_cast<double>(request.atoms_per_formula_unit));
    const Units units = units_for(request, modes_factor);

    if (measured.starts_with(kByteOrderMark)) measured.remove_prefix(kByteOrderMark.size());
    bool any_line = false;  // neither blank nor a comment
    long points_read = 0;
    Previous previous;
    long line_number = 0;
    while (!measured.empty()) {
        // 1. The next line, without its LF.
        const std::size_t end = measured.find('\n');
        // When the last line has no LF, find gives npos: substr takes the rest, and the whole view
        // is consumed.
        const std::string_view text = measured.substr(0, end);
        measured.remove_prefix(end == std::string_view::npos ? measured.size() : end + 1);
        ++line_number;
        const std::string where = source + " line " + std::to_string(line_number) + ": ";

        // 2. A point, a line to skip, the heading, or no table.
        const MeasuredLine line = read_measured_line(text, units.quantity);
        if (line.kind == MeasuredLine::Kind::skipped) continue;
        const bool first = !any_line;
        any_line = true;
        if (line.kind == MeasuredLine::Kind::unreadable) {
            // Only the first non-skipped line may be a heading, and only if it does not begin with
            // a number. Such a line that fails to read ends the table.
            if (first && !line.starts_with_number) continue;  // the heading
            return fail(where + line.problem);
        }
        // Counts points even when point_of leaves them out, so "no point" is kept apart from "no
        // point gives a theta".
        ++points_read;

        // 3. The temperatures increase.
        const float single = static_cast<float>(line.temperature);
        if (previous.any && !(line.temperature > previous.temperature)) {
            return fail(where + "the temperature " + std::string(line.temperature_text) + " is not above " +
                        previous.text + " on line " + std::to_string(previous.line) +
                        ": the temperatures must increase");
        }
        // Distinct doubles can round to the same float. For example, 10.0000001 and 10.0000002
        // both become 10.0f, which the program could not order.
        if (previous.any && !(single > previous.single)) {
            return fail(where + "the temperature " + std::string(line.temperature_text) + " is the same as " +
                        previous.text + " on line " + std::to_string(previous.line) +
                        " in single precision, as sotra holds temperatures: the temperatures must increase");
        }
        // Set before point_of, so a point later left out still sets the order for the next.
        previous = {true, line.temperature, single, std::string(line.temperature_text), line_number};

        // 4. Its theta, or why it has none.
        const PointOutcome outcome = point_of(line, modes_factor, request.joules, units);
        if (outcome.has_theta) {
            table.points.push_back(outcome.point);
        } else {
            table.notices.push_back(where + "left out: " + outcome.reason);
        }
    }

    // 5. A table sotra can read.
    if (points_read == 0) {
        return fail(source + ": no point: lines holding a temperature in K and " + units.quantity +
                    " were expected");
    }
    // Not through fail: the notices are kept to say why each point has no theta.
    if (table.points.empty()) {
        table.error = source + ": no point gives a theta";
        return table;
    }
    // Only points with a theta count against the program's pair limit.
    if (table.points.size() > static_cast<std::size_t>(kDataPairLimit)) {
        return fail(source + ": " + std::to_string(table.points.size()) + " points give a theta, more than the " +
                    std::to_string(kDataPairLimit) + " pairs sotra reads");
    }
    std::size_t untrusted = 0;
    for (const ThetaPoint& point : table.points) untrusted += point.kappa > kUntrustedKappa ? 1 : 0;
    if (untrusted > 0) {
        table.notices.push_back(std::to_string(untrusted) + " of " + std::to_string(table.points.size()) +
                                " points have kappa above 100 (the third column): a 1% error in Cv moves " +
                                (untrusted == 1 ? "its" : "their") + " theta by more than 100%");
    }
    return table;
}

}  // namespace sotra
