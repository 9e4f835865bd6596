#include "process/float_checks.h"

#include <cfenv>

#include "platform/float_traps.h"
#include "process/float_setup.h"

namespace sotra {

namespace float_checks_detail {

bool flags_tested = false;

// Were several raised, the cause is reported before its consequences: a
// division by zero or an overflow (each gives an infinity) before an
// invalid operation (which an infinity can lead to).
void report_raised_flags([[maybe_unused]] int raised) {
#if defined(FE_INVALID) && defined(FE_DIVBYZERO) && defined(FE_OVERFLOW)
    if ((raised & FE_DIVBYZERO) != 0) float_trap_handler(os::FloatTrap::divide_by_zero);
    if ((raised & FE_OVERFLOW) != 0) float_trap_handler(os::FloatTrap::overflow);
#endif
    float_trap_handler(os::FloatTrap::invalid);
}

void drop_flags_raised_since(int before) {
    const int raised = std::fetestexcept(kReported) & ~before;
    if (raised != 0) std::feclearexcept(raised);
}

}  // namespace float_checks_detail

void test_float_flags() { float_checks_detail::flags_tested = true; }

}  // namespace sotra
