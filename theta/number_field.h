// One number of a line of measured data, read from the text of its field.
#pragma once

#include <string_view>

namespace sotra {

struct NumberField {
    enum class Kind {
        number,        // `value` holds it
        not_a_number,  // the text does not follow the number syntax
        out_of_range,  // a number too large for double precision
    };
    Kind kind = Kind::not_a_number;
    double value = 0.0;
};

// The number syntax: an optional sign; decimal digits with at most one
// point, at least one digit; an optional exponent, a letter E, e, D or d, an
// optional sign and digits. Nothing else: no blank, no decimal comma, no
// infinity, NaN or hexadecimal text. The value is the double nearest the
// number; one too small for double precision is zero.
NumberField read_number_field(std::string_view text);

}  // namespace sotra
