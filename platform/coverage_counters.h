// Writing the coverage counters before the process ends at once.
//
// A coverage build (SOTRA_COVERAGE, set only by the coverage preset) counts
// every line and branch run, and the counters are written to disk by an
// exit handler. The program ends through _exit or ExitProcess, which run
// no exit handlers, so each such end calls write_coverage_counters() first.
// In every other build it is an empty inline function.
#pragma once

#ifdef SOTRA_COVERAGE

// GCC's coverage runtime (libgcov): writes the counters gathered so far.
extern "C" void __gcov_dump(void);

namespace sotra::os {

inline void write_coverage_counters() { __gcov_dump(); }

}  // namespace sotra::os

#else

namespace sotra::os {

constexpr void write_coverage_counters() {}

}  // namespace sotra::os

#endif
