#include "theta/sensitivity.h"

#include <cmath>

#include "calc/debye_heat_capacity.h"

namespace sotra {
namespace {

constexpr double kSeriesTop = 1.0;

// With B_n the Bernoulli numbers, about x = 0:
//   f(x)        = 1 + sum over even n >= 2 of B_n x^n / n! * 3 (1 - n) / (n + 3)
//   f(x) - E(x) =     sum over even n >= 2 of B_n x^n / n! * n (n - 1) / (n + 3)
// The coefficients of x^2, x^4, ..., x^24; the terms fall by (x / 2 pi)^2
// from one to the next, so at x = 1 the last is below 10^-16 of the first.
constexpr double kDebyeSeries[] = {
    -1.0 / 20,
    1.0 / 560,
    -1.0 / 18144,
    1.0 / 633600,
    -1.0 / 23063040,
    691.0 / 594397440000,
    -1.0 / 32572108800,
    3617.0 / 4505374089216000,
    -43867.0 / 2103744677658624000,
    174611.0 / 323960109509836800000.0,
    -77683.0 / 5595674618806272000000.0,
    236364091.0 / 662800749155899696742400000.0,
};
constexpr double kDifferenceSeries[] = {
    1.0 / 30,
    -1.0 / 420,
    1.0 / 9072,
    -1.0 / 237600,
    1.0 / 6918912,
    -691.0 / 148599360000,
    1.0 / 6979737600,
    -3617.0 / 844757641728000,
    43867.0 / 350624112943104000,
    -174611.0 / 48594016426475520000.0,
    77683.0 / 763046538928128000000.0,
    -236364091.0 / 82850093644487462092800000.0,
};

// sum of c[k] y^(k+1), by Horner's scheme from the smallest term.
template <std::size_t N>
double series_in(const double (&c)[N], double y) {
    double sum = 0.0;
    for (std::size_t k = N; k-- > 0;) sum = (sum + c[k]) * y;
    return sum;
}

// x^2 e^x / (e^x - 1)^2, written with e^-x so that it cannot overflow.
double einstein(double x) {
    const double decay = std::exp(-x);
    const double denominator = -std::expm1(-x);
    return x * x * decay / (denominator * denominator);
}

}  // namespace

double heat_capacity_sensitivity(double x) {
    if (x <= kSeriesTop) {
        const double y = x * x;
        const double f = 1.0 + series_in(kDebyeSeries, y);
        return f / (3.0 * series_in(kDifferenceSeries, y));
    }
    const double f = debye_heat_capacity(x);
    return f / (3.0 * (f - einstein(x)));
}

}  // namespace sotra
