// The checks of the program's own arithmetic where the processor cannot
// trap: the exception flags are tested after each statement that can raise
// invalid operation, division by zero or overflow, before its value is used
// or written, and a raised flag ends the run with the diagnostic its trap
// would have given. Where the processor traps, the checks do nothing: the
// trap has already ended the run at the operation itself.
//
// The exponential and the power are called inside an ElementaryFunctions
// scope: the flags they raise are dropped, as their traps would not be
// reported either.
#pragma once

#include <cfenv>

namespace sotra {

namespace float_checks_detail {

// Whether the flags are tested; set once, by the floating-point set-up.
extern bool flags_tested;

#if defined(FE_INVALID) && defined(FE_DIVBYZERO) && defined(FE_OVERFLOW)
inline constexpr int kReported = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;
#else
inline constexpr int kReported = 0;
#endif

// The flags of the three reported exceptions raised so far.
inline int raised_flags() { return std::fetestexcept(kReported); }

// Ends the run with the diagnostic of the raised flags.
[[noreturn]] void report_raised_flags(int raised);

// Clears the flags raised since `before`.
void drop_flags_raised_since(int before);

// The test after a statement. The value passes through a volatile object
// first, so that the flags are read only once it has been computed.
template <typename Real>
void test_after(Real value) {
    volatile Real settled = value;
    (void)settled;
    if (const int raised = raised_flags(); raised != 0) report_raised_flags(raised);
}

}  // namespace float_checks_detail

// Turns on the tests of the flags (the floating-point set-up does this
// where the processor cannot trap).
void test_float_flags();

// `value`, the result of a statement whose arithmetic can raise invalid
// operation, division by zero or overflow, once no such flag is raised.
inline double checked(double value) {
    if (float_checks_detail::flags_tested) float_checks_detail::test_after(value);
    return value;
}
inline float checked(float value) {
    if (float_checks_detail::flags_tested) float_checks_detail::test_after(value);
    return value;
}

// While an object of this type lives, only elementary functions (the
// exponential, the power) are called; when it ends, the flags they raised
// are dropped. Those raised before it stay.
class ElementaryFunctions {
public:
    ElementaryFunctions() : before_(float_checks_detail::flags_tested ? float_checks_detail::raised_flags() : 0) {}
    ~ElementaryFunctions() {
        if (float_checks_detail::flags_tested) float_checks_detail::drop_flags_raised_since(before_);
    }
    ElementaryFunctions(const ElementaryFunctions&) = delete;
    ElementaryFunctions& operator=(const ElementaryFunctions&) = delete;

private:
    int before_;
};

}  // namespace sotra
