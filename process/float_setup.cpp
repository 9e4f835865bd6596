#include "process/float_setup.h"

#include <string>

#include "process/float_checks.h"
#include "process/report_failure.h"

namespace sotra {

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
