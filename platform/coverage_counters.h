// Writing the coverage counters before the process ends at once.
//
// A coverage build (SOTRA_COVERAGE, set only by the coverage preset) counts
// every line and branch run, and the counters are written to disk by an
// exit handler. The program ends through _exit or ExitProcess, which run
// no exit handlers, so each such end calls write_coverage_counters() first.
// In every other build it is an empty inline function.
#pragma once

#ifdef SOTRA_COVERAGE

#ifndef _WIN32
#include <sys/resource.h>
#endif

// GCC's coverage runtime (libgcov): writes the counters gathered so far.
extern "C" void __gcov_dump(void);

namespace sotra::os {

inline void write_coverage_counters() {
#ifndef _WIN32
    // A run under a file-size limit (`ulimit -S -f`) has met it in its own
    // files; the counters are the build's, not the run's, and are written
    // up to the hard limit.
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
#endif
    __gcov_dump();
}

}  // namespace sotra::os

#else

namespace sotra::os {

constexpr void write_coverage_counters() {}

}  // namespace sotra::os

#endif
