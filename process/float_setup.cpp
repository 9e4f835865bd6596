#include "process/float_setup.h"

#include <string>

#include "process/report_failure.h"

namespace sotra {

void set_up_floating_point() { os::enable_float_traps(float_trap_handler); }

void float_trap_handler(os::FloatTrap trap) {
    const MathFailureEntry& entry = math_failure(trap);
    const std::string message = std::string("floating-point error: ") + std::string(entry.name);
    report_failure(entry.number, message, StatementKind::math);
}

}  // namespace sotra
