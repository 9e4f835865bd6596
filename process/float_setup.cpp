#include "process/float_setup.h"

#include <cfloat>
#include <string>

#include "process/float_checks.h"
#include "process/report_failure.h"

namespace sotra {

// Every operation rounds to its own type, float or double, as on every
// machine the program is built for. On 32-bit x86 that takes the SSE2 unit
// (-msse2 -mfpmath=sse, which CMakeLists.txt adds): the x87 unit keeps
// values in 80 bits and rounds them twice, changing last bits.
static_assert(FLT_EVAL_METHOD == 0, "floating-point operations must round to their own type (on 32-bit x86: SSE2)");

void set_up_floating_point() {
    switch (os::enable_float_traps(float_trap_handler)) {
        case os::FloatExceptionDelivery::traps: return;
        case os::FloatExceptionDelivery::flags: test_float_flags(); return;
        case os::FloatExceptionDelivery::none: break;
    }
    report_failure(FailureCause::float_exceptions_undetected, StatementKind::none);
}

void float_trap_handler(os::FloatTrap trap) {
    const MathFailureEntry& entry = math_failure(trap);
    const std::string message = std::string("floating-point error: ") + std::string(entry.name);
    report_failure(entry.number, message, StatementKind::math);
}

}  // namespace sotra
