#include "platform/float_traps.h"

#include <cfenv>
#include <csignal>
#include <cstring>
#include <limits>
#include <optional>
#include <setjmp.h>
#include <signal.h>
#include <unistd.h>

#include "platform/fault_injection.h"

// Trapping is enabled through the C library's feenableexcept, which glibc
// has; elsewhere, and in a build that asks for the flags, the program takes
// the flags.
#if defined(__GLIBC__) && defined(FE_INVALID) && defined(FE_DIVBYZERO) && defined(FE_OVERFLOW)
#define SOTRA_CAN_ENABLE_TRAPS 1
#else
#define SOTRA_CAN_ENABLE_TRAPS 0
#endif
#if SOTRA_CAN_ENABLE_TRAPS && !defined(SOTRA_FLOAT_FLAGS)
#define SOTRA_TRY_TRAPS 1
#else
#define SOTRA_TRY_TRAPS 0
#endif

namespace sotra::os {
namespace {

FloatTrapHandler installed_handler = nullptr;

// The three exceptions that stop the program, as the processor names them
// to the signal handler. No other can arrive: the others stay quiet.
std::optional<FloatTrap> trap_from_code(int code) {
    switch (code) {
        case FPE_FLTINV: return FloatTrap::invalid;
        case FPE_FLTDIV: return FloatTrap::divide_by_zero;
        case FPE_FLTOVF: return FloatTrap::overflow;
        default: return std::nullopt;
    }
}

// While the set-up provokes a trap on purpose, the handler only notes the
// code it came with and jumps back to the set-up.
volatile std::sig_atomic_t probing = 0;
volatile std::sig_atomic_t probed_code = 0;
sigjmp_buf probe_return;

void on_sigfpe(int, siginfo_t* info, void*) {
    if (probing != 0) {
        probed_code = info->si_code;
        ::siglongjmp(probe_return, 1);
    }
    const std::optional<FloatTrap> trap = trap_from_code(info->si_code);
    if (!trap) {
        // Not a floating-point trap (an integer division, a signal sent by
        // another process): the signal's default action, as without this
        // handler.
        ::signal(SIGFPE, SIG_DFL);
        ::raise(SIGFPE);
        return;
    }
    // The handler runs with the traps masked (the kernel gives it a fresh
    // floating-point state), so the report itself cannot trap again.
    if (installed_handler != nullptr) installed_handler(*trap);
    ::_exit(1);
}

#if defined(FE_INVALID) && defined(FE_DIVBYZERO) && defined(FE_OVERFLOW)

// One operation of each kind that stops the program, with the code its
// trap must come with and the flag it raises.
double divide_by(double zero) { return 1.0 / zero; }
double zero_by_zero(double zero) { return zero / zero; }
double beyond_largest(double zero) { return std::numeric_limits<double>::max() * (2.0 + zero); }

struct Probe {
    double (*operation)(double);
    int signal_code;
    int flag;
};
constexpr Probe kProbes[] = {
    {divide_by, FPE_FLTDIV, FE_DIVBYZERO},
    {zero_by_zero, FPE_FLTINV, FE_INVALID},
    {beyond_largest, FPE_FLTOVF, FE_OVERFLOW},
};

void provoke(const Probe& probe) {
    volatile double zero = 0.0;
    volatile double result = probe.operation(zero);
    (void)result;
}

// Whether each of the three, raised with every exception quiet, shows in
// its flag.
bool flags_show_exceptions() {
    bool shown = true;
    for (const Probe& probe : kProbes) {
        std::feclearexcept(FE_ALL_EXCEPT);
        provoke(probe);
        shown = shown && std::fetestexcept(probe.flag) == probe.flag;
    }
    std::feclearexcept(FE_ALL_EXCEPT);
    return shown && !fault::float_flags_lost();
}

#else

bool flags_show_exceptions() { return false; }

#endif

#if SOTRA_TRY_TRAPS

// Runs the probe's operation and returns the signal code its trap came
// with, 0 when none came. Ends with the floating-point state `state`: after
// a trap the jump back leaves the handler's state in force.
int trap_code_of(const Probe& probe, const fenv_t& state) {
    probed_code = 0;
    if (sigsetjmp(probe_return, 1) == 0) {
        probing = 1;
        provoke(probe);
    }
    probing = 0;
    std::fesetenv(&state);
    return probed_code;
}

// Enables the three traps, and keeps them if each arrives, named right.
// Under some emulators enabling succeeds and still no trap ever comes.
bool traps_arrive() {
    constexpr int kTrapped = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;
    if (::feenableexcept(kTrapped) == -1) return false;
    if (fault::float_traps_lost()) ::fedisableexcept(kTrapped);
    fenv_t trapping;
    std::fegetenv(&trapping);
    bool arrived = true;
    for (const Probe& probe : kProbes) arrived = arrived && trap_code_of(probe, trapping) == probe.signal_code;
    if (!arrived) ::fedisableexcept(FE_ALL_EXCEPT);
    return arrived;
}

#endif

}  // namespace

FloatExceptionDelivery enable_float_traps(FloatTrapHandler handler) {
    installed_handler = handler;
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_sigaction = on_sigfpe;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    const bool handler_installed = ::sigaction(SIGFPE, &action, nullptr) == 0;

    std::fesetround(FE_TONEAREST);
    std::feclearexcept(FE_ALL_EXCEPT);
#if SOTRA_TRY_TRAPS
    if (handler_installed && traps_arrive()) return FloatExceptionDelivery::traps;
#else
    (void)handler_installed;
#endif
    return flags_show_exceptions() ? FloatExceptionDelivery::flags : FloatExceptionDelivery::none;
}

QuietFloatScope::QuietFloatScope()
#if SOTRA_CAN_ENABLE_TRAPS
    : saved_traps_(::fedisableexcept(FE_ALL_EXCEPT)),
#else
    : saved_traps_(0),
#endif
      saved_flags_(std::fetestexcept(FE_ALL_EXCEPT)) {
}

QuietFloatScope::~QuietFloatScope() {
    std::feclearexcept(FE_ALL_EXCEPT & ~saved_flags_);
#if SOTRA_CAN_ENABLE_TRAPS
    if (saved_traps_ > 0) ::feenableexcept(saved_traps_);
#endif
}

}  // namespace sotra::os
