// Floating-point exceptions: which operations stop the program, how the
// program learns of them (a trap, or the exception flags where the
// processor cannot trap), and a way to run a computation with them held off.
#pragma once

namespace sotra::os {

enum class FloatTrap {
    invalid,
    denormal,
    divide_by_zero,
    overflow,
    underflow,
    inexact,
    stack_fault,
    unknown,
};

using FloatTrapHandler = void (*)(FloatTrap trap);

// How invalid operation, division by zero and overflow reach the program.
enum class FloatExceptionDelivery {
    // The processor traps, and the handler runs at the operation itself.
    traps,
    // The processor cannot trap, or the build asked for the flags
    // (SOTRA_FLOAT_FLAGS): every exception is quiet, and the program tests
    // the flags after each of its own operations that can raise one.
    flags,
    // Neither: no trap arrives and the flags do not show the exceptions.
    none,
};

// Rounds to nearest in double precision and delivers each trap to
// `handler` on the thread that raised it (the handler must not return).
// Makes invalid operation, division by zero and overflow trap, the other
// exceptions quiet, where the processor does trap: checked by one
// operation of each kind, whose trap must arrive and be named right. Where
// it does not, leaves every exception quiet and says whether the flags
// show them instead. Starts with every flag clear.
FloatExceptionDelivery enable_float_traps(FloatTrapHandler handler);

// While an object of this type lives, no floating-point exception traps;
// the exception flags raised meanwhile are discarded (those raised before
// stay) and the previous trapping is restored when it ends.
class QuietFloatScope {
public:
    QuietFloatScope();
    ~QuietFloatScope();
    QuietFloatScope(const QuietFloatScope&) = delete;
    QuietFloatScope& operator=(const QuietFloatScope&) = delete;

private:
    int saved_traps_;
    int saved_flags_;
};

}  // namespace sotra::os
