#include "tools/accuracy/exact_debye.h"

#include <cmath>
#include <limits>

#include <gsl/gsl_errno.h>
#include <gsl/gsl_sf_debye.h>

namespace sotra::accuracy {

double exact_debye_heat_capacity(double x) {
    if (!(x > 0.0)) return std::numeric_limits<double>::quiet_NaN();
    // The library's default handler aborts on an error; the status says the
    // same without ending the process.
    static gsl_error_handler_t* const previous = gsl_set_error_handler_off();
    (void)previous;
    gsl_sf_result d3;
    if (gsl_sf_debye_3_e(x, &d3) != GSL_SUCCESS) return std::numeric_limits<double>::quiet_NaN();
    // expm1 keeps the Planck term accurate where e^x is close to 1.
    return 4.0 * d3.val - 3.0 * x / std::expm1(x);
}

}  // namespace sotra::accuracy
