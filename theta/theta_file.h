// The text of the theta(T) file: a heading the program skips, then one
// line per point.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "theta/theta_table.h"

namespace sotra {

// Plain words only: the program drops every word that is not a number, one
// by one, and none of them holds what would start a value or end a read
// (no digit, sign, point, comma, quote, parenthesis, asterisk or slash).
inline constexpr std::string_view kThetaHeading =
    "T in K   theta in K   kappa is the percent change of theta for one percent change of Cv";

// The heading and one line per point: T, theta and kappa, right-justified
// in columns, each line ended by LF (the program reads LF and CR LF
// alike). T and theta are written so that the program reads back their
// single-precision values exactly (program_text.h); kappa, which the
// program never reads (what follows a pair on its line is ignored), with
// three significant digits. Every point's T and theta must have such a text.
std::string theta_file_text(std::span<const ThetaPoint> points);

}  // namespace sotra
