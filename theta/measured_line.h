// One line of measured heat capacity: a temperature and Cv, and what is
// wrong with a line that holds no such pair.
#pragma once

#include <string>
#include <string_view>

namespace sotra {

struct MeasuredLine {
    enum class Kind {
        skipped,     // blank, or a comment: the first character not a blank or tab is #
        point,       // a temperature and a heat capacity
        unreadable,  // `problem` says what was expected and what was found
    };
    Kind kind = Kind::skipped;
    double temperature = 0.0;
    double heat_capacity = 0.0;
    std::string_view temperature_text;    // the fields as written
    std::string_view heat_capacity_text;
    bool starts_with_number = false;      // unreadable: the first field is a number
    std::string problem;
};

// Reads one line, given without its LF; a CR at its end is dropped. The
// fields are separated by blanks and tabs, by a comma or by a semicolon
// (with blanks and tabs around it or not); the first two are the
// temperature in K and the heat capacity, which `quantity` names in the
// messages ("Cv/R"); what follows them is not looked at.
//
// The separator after the second field, when there is one, must be of the
// same kind as the one after the first (blanks, a comma, a semicolon): a
// line such as "10 1,25" or "10;1,25" is taken for a decimal comma and is
// unreadable, instead of giving Cv = 1 without a word. So is "10,5 2.5".
MeasuredLine read_measured_line(std::string_view line, std::string_view quantity);

}  // namespace sotra
