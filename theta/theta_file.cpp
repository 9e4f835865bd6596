#include "theta/theta_file.h"

#include "theta/program_text.h"

namespace sotra {
namespace {

// The text at the right of a column `width` wide, with at least one blank
// before it.
void append_column(std::string& line, const std::string& text, std::size_t width) {
    line.append(text.size() < width ? width - text.size() : 1, ' ');
    line += text;
}

}  // namespace

std::string theta_file_text(std::span<const ThetaPoint> points) {
    std::string text(kThetaHeading);
    text += '\n';
    for (const ThetaPoint& point : points) {
        append_column(text, program_readable_text(point.temperature).value(), 12);
        append_column(text, program_readable_text(point.theta).value(), 14);
        append_column(text, kappa_text(point.kappa), 12);
        text += '\n';
    }
    return text;
}

}  // namespace sotra
