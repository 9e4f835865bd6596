#include "calc/help_and_version.h"

#ifndef SOTRA_VERSION
#error "SOTRA_VERSION must give the project's version"
#endif

namespace sotra {
namespace {

// The usage, in English, one line per entry. The dialogue's prompts are
// shown as the console shows them, with the accented letters of the
// second written plainly: the program writes them as Windows-1252 bytes,
// which this text must not assume the user's console shows.
constexpr std::string_view kUsageLines[] = {
    "Usage: sotra [DATA-FILE-NAME...]",
    "       sotra --help | --version",
    "",
    "Tabulates the heat capacity Cv/R of a solid in the Debye model over a",
    "temperature sweep. The dialogue is in Spanish; it asks for",
    "",
    "   TEMPERATURA INICIAL, INCREMENTO Y FINAL",
    "      the first temperature, the increment and the last, in kelvin;",
    "   No de atomos por formula unidad Y THETA",
    "   Si THETA =< 0 se supone variable con T",
    "      the number of atoms per formula unit and the Debye temperature",
    "      theta in kelvin; a theta of 0 or less varies with T, read from",
    "   Fichero de datos de THETA(T)",
    "      a file of (T, theta) pairs, whose name it then asks for. A blank",
    "      name is taken from the next DATA-FILE-NAME; a file named --help",
    "      is given as ./--help.",
    "",
    "Answers are numbers separated by blanks or commas, such as 10 10 30",
    "and then 2 345. The table goes to SOTRA.DAT and a gnuplot script to",
    "SOTRA.GNP in the current directory; then the plotter command",
    "\"wgnuplot sotra.gnp -\" draws the curve, and the program ends with",
    "\" Resultados en SOTRA.DAT\".",
    "",
    "Manual: man sotra (on Windows, README.txt beside sotra.exe).",
};

}  // namespace

std::string_view program_version() { return SOTRA_VERSION; }

std::optional<std::string> help_or_version(int argc, const char* const* argv, std::string_view line_end) {
    if (argc != 2) return std::nullopt;
    const std::string_view word = argv[1];
    std::string text;
    if (word == "--help") {
        for (const std::string_view line : kUsageLines) {
            text += line;
            text += line_end;
        }
    } else if (word == "--version") {
        text = "sotra ";
        text += program_version();
        text += line_end;
    } else {
        return std::nullopt;
    }
    return text;
}

}  // namespace sotra
