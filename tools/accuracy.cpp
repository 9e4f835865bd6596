// How far the program's Debye heat capacity is from the exact one.
//
//   accuracy [--points-per-decade N] [--write DIRECTORY]
//       For each region of x = theta / T, the largest relative error of
//       f = Cv/(3R) over a grid of x from 1e-6 to 100 (20000 points per
//       decade by default, and both sides of every region bound), where it
//       occurs, and the same for Cv/R as the run stores it in single
//       precision. With --write, DIRECTORY/accuracy.dat holds every point
//       (x, exact f, the program's f, the relative errors of f and of the
//       stored Cv/R) and DIRECTORY/accuracy.gnp a gnuplot script that plots
//       the relative errors against x (run it in DIRECTORY).
//
//   accuracy --theta THETA [--atoms N] [--step DT] [--to T]
//       For a run with a constant theta (N atoms per formula unit, 1 by
//       default), the temperatures from DT to T kelvin in steps of DT
//       (0.01 and 2000 by default) at which the printed Cv/R differs from
//       the exact Cv/R rounded to seven significant digits.
//
// The exact f is 4 D3(x) - 3x / (e^x - 1) with the GNU Scientific Library's
// D3. Exit status 0, or 2 for a bad command line or an unwritable file.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "tools/accuracy/accuracy_scan.h"
#include "tools/accuracy/printed_difference.h"

namespace {

using namespace sotra::accuracy;

struct Options {
    int points_per_decade = kDefaultPointsPerDecade;
    std::string directory;  // empty: write no files
    double theta = 0.0;     // > 0: the temperature mode
    double atoms = 1.0;
    double step = 0.01;
    double to = 2000.0;
};

[[noreturn]] void usage() {
    std::fputs("usage: accuracy [--points-per-decade N] [--write DIRECTORY]\n"
               "       accuracy --theta THETA [--atoms N] [--step DT] [--to T]\n",
               stderr);
    std::exit(2);
}

double positive_number(const char* text) {
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    if (end == text || *end != '\0' || !(value > 0.0) || !std::isfinite(value)) usage();
    return value;
}

Options parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view name = argv[i];
        if (i + 1 >= argc) usage();
        const char* value = argv[++i];
        if (name == "--points-per-decade") {
            const double n = positive_number(value);
            if (n != std::floor(n) || n > 1e6) usage();
            options.points_per_decade = static_cast<int>(n);
        } else if (name == "--write") {
            options.directory = value;
        } else if (name == "--theta") {
            options.theta = positive_number(value);
        } else if (name == "--atoms") {
            options.atoms = positive_number(value);
        } else if (name == "--step") {
            options.step = positive_number(value);
        } else if (name == "--to") {
            options.to = positive_number(value);
        } else {
            usage();
        }
    }
    return options;
}

const char* const kDataName = "accuracy.dat";
const char* const kScriptName = "accuracy.gnp";

bool write_files(const std::string& directory, const std::vector<Comparison>& points) {
    const std::string data_path = directory + "/" + kDataName;
    std::FILE* data = std::fopen(data_path.c_str(), "w");
    if (data == nullptr) return false;
    std::fputs("# x  exact f  program's f  relative error of f  relative error of Cv/R stored\n", data);
    for (const Comparison& p : points) {
        std::fprintf(data, "%.17g %.17g %.17g %.6e %.6e\n", p.x, p.exact, p.approximate, p.relative_error,
                     p.stored_relative_error);
    }
    if (std::fclose(data) != 0) return false;

    const std::string script_path = directory + "/" + kScriptName;
    std::FILE* script = std::fopen(script_path.c_str(), "w");
    if (script == nullptr) return false;
    std::fprintf(script,
                 "# The relative error of sotra's Cv/R against the exact Debye model.\n"
                 "set logscale xy\n"
                 "set format x '10^{%%L}'\n"
                 "set format y '10^{%%L}'\n"
                 "set xrange [1e-6:100]\n"
                 "set yrange [1e-12:1e-3]\n"
                 "set xlabel 'x = {/Symbol q}/T'\n"
                 "set ylabel '|relative error|'\n"
                 "set grid\n"
                 "set key top left\n");
    // The region bounds, and each region's number above the curves.
    for (std::size_t r = 0; r + 1 < kRegions.size(); ++r) {
        std::fprintf(script, "set arrow from %g, graph 0 to %g, graph 1 nohead dashtype 2 linecolor rgb 'gray40'\n",
                     kRegions[r].upper, kRegions[r].upper);
    }
    std::fprintf(script,
                 "set label 'region 2' at 0.3, graph 0.96 center\n"
                 "set label '3' at 12.3, graph 0.96 center\n"
                 "set label '4' at 21.2, graph 0.96 center\n"
                 "set label '5' at 55, graph 0.96 center\n"
                 "set title 'Relative error of the Debye heat capacity against the exact model'\n");
    std::fprintf(script,
                 "plot '%s' using 1:(abs($5)) with lines linecolor rgb '#f0b060' title 'Cv/R as stored (single precision)', \\\n"
                 "     '%s' using 1:(abs($4)) with lines linewidth 2 linecolor rgb '#0050a0' title 'f = Cv/(3R), double precision'\n",
                 kDataName, kDataName);
    return std::fclose(script) == 0;
}

int measure(const Options& options) {
    std::vector<Comparison> points;
    for (const double x : accuracy_grid(options.points_per_decade)) points.push_back(compare_at(x));
    const auto errors = region_errors(points);

    std::printf("Relative error (program - exact) / exact over %zu points of x from 1e-6 to 100\n", points.size());
    std::printf("region  x               points   largest for f  at x               "
                "largest for Cv/R stored  at x\n");
    for (std::size_t r = 0; r < kRegions.size(); ++r) {
        const RegionError& e = errors[r];
        char range[32];
        if (r + 1 < kRegions.size()) {
            std::snprintf(range, sizeof range, "%g-%g", kRegions[r].lower, kRegions[r].upper);
        } else {
            std::snprintf(range, sizeof range, "above %g", kRegions[r].lower);
        }
        std::printf("%-7d %-15s %-8zu %+.2e      %-18.17g %+.2e                %.17g\n", kRegions[r].number, range,
                    e.points, e.largest, e.largest_at, e.stored_largest, e.stored_largest_at);
    }
    double stored = 0.0;
    double stored_at = 0.0;
    for (const RegionError& e : errors) {
        if (!(std::fabs(e.stored_largest) <= std::fabs(stored))) {
            stored = e.stored_largest;
            stored_at = e.stored_largest_at;
        }
    }
    std::printf("Cv/R as stored in single precision: largest relative error %+.2e at x = %.17g\n", stored, stored_at);

    // Region 2 spans from the classical limit to the largest error of all.
    double below_one = 0.0;
    double below_one_at = 0.0;
    for (const Comparison& p : points) {
        if (p.x <= 1.0 && !(std::fabs(p.relative_error) <= std::fabs(below_one))) {
            below_one = p.relative_error;
            below_one_at = p.x;
        }
    }
    std::printf("Region 2 up to x = 1: largest relative error of f %+.2e at x = %.17g\n", below_one, below_one_at);
    for (const double x : {1.0, 5.0, 10.0}) {
        const Comparison p = compare_at(x);
        std::printf("At x = %g: exact f %.10f, program %.10f, relative error %+.2e\n", x, p.exact, p.approximate,
                    p.relative_error);
    }

    if (!options.directory.empty()) {
        if (!write_files(options.directory, points)) {
            std::fprintf(stderr, "accuracy: cannot write %s/%s or %s\n", options.directory.c_str(), kDataName,
                         kScriptName);
            return 2;
        }
        std::printf("wrote %s/%s and %s/%s\n", options.directory.c_str(), kDataName, options.directory.c_str(),
                    kScriptName);
    }
    return 0;
}

// Bands of x for the temperature mode: the regions, with region 2 cut
// where its error changes character.
constexpr double kBandEdges[] = {30.0, 15.0, 10.0, 7.0, 5.0, 2.0, 1.0, 0.5, 0.2, 0.1, 0.05, 0.02, 0.01, 0.0};

struct Band {
    double first_t = 0.0;
    double last_t = 0.0;
    long long points = 0;
    long long differing = 0;
    long long fewest_units = 0;
    long long most_units = 0;
    long long largest_units = 0;  // by magnitude
    double largest_at = 0.0;
    std::string largest_printed;
    std::string largest_exact;
};

int temperatures(const Options& options) {
    const float theta = static_cast<float>(options.theta);
    const float atoms = static_cast<float>(options.atoms);
    const long long count = std::llround(options.to / options.step);
    constexpr std::size_t kBands = sizeof kBandEdges / sizeof kBandEdges[0];
    Band bands[kBands];
    for (long long i = 1; i <= count; ++i) {
        const float t = static_cast<float>(static_cast<double>(i) * options.step);
        const double x = static_cast<double>(theta) / static_cast<double>(t);
        std::size_t b = 0;
        while (b + 1 < kBands && !(x > kBandEdges[b])) ++b;
        Band& band = bands[b];
        const PrintedPoint p = printed_at(theta, atoms, t);
        if (band.points == 0) band.first_t = static_cast<double>(t);
        band.last_t = static_cast<double>(t);
        ++band.points;
        if (p.units == 0) continue;
        if (band.differing == 0 || p.units < band.fewest_units) band.fewest_units = p.units;
        if (band.differing == 0 || p.units > band.most_units) band.most_units = p.units;
        ++band.differing;
        if (std::llabs(p.units) > std::llabs(band.largest_units)) {
            band.largest_units = p.units;
            band.largest_at = static_cast<double>(t);
            band.largest_printed = p.printed.substr(p.printed.find_first_not_of(' '));
            band.largest_exact = p.exact;
        }
    }

    std::printf("theta %g K, %g atoms per formula unit, T from %g K to %g K in steps of %g K:\n"
                "where the printed Cv/R differs from the exact Cv/R to seven significant digits\n",
                static_cast<double>(theta), static_cast<double>(atoms), options.step,
                static_cast<double>(count) * options.step, options.step);
    std::printf("x            T (K)               points   differing  units of the last digit  "
                "largest: T, printed, exact\n");
    for (std::size_t b = 0; b < kBands; ++b) {
        const Band& band = bands[b];
        if (band.points == 0) continue;
        char x_range[32];
        if (b == 0) {
            std::snprintf(x_range, sizeof x_range, "above %g", kBandEdges[0]);
        } else {
            std::snprintf(x_range, sizeof x_range, "%g-%g", kBandEdges[b], kBandEdges[b - 1]);
        }
        char t_range[32];
        std::snprintf(t_range, sizeof t_range, "%g-%g", band.first_t, band.last_t);
        char units[32] = "";
        if (band.differing > 0) std::snprintf(units, sizeof units, "%+lld to %+lld", band.fewest_units, band.most_units);
        std::printf("%-12s %-19s %-8lld %-10lld %-24s", x_range, t_range, band.points, band.differing, units);
        if (band.differing > 0) {
            std::printf(" %g K, %s, %s", band.largest_at, band.largest_printed.c_str(), band.largest_exact.c_str());
        }
        std::printf("\n");
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = parse(argc, argv);
    return options.theta > 0.0 ? temperatures(options) : measure(options);
}
