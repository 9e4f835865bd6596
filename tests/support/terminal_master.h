// The master side of a pseudo-terminal, as the terminal tests drive it:
// keys typed in, and what the terminal receives read out. POSIX only.
#pragma once

#ifndef _WIN32

#include <chrono>
#include <string>
#include <string_view>

namespace sotra::testing_support {

// Writes all of `keys` to the master, as if typed; false, with errno set,
// when a write fails.
bool type_at_master(int master, std::string_view keys);

enum class MasterRead {
    received,   // a chunk was appended to the transcript
    closed,     // no process has the terminal open any more (EIO)
    timed_out,  // nothing came before the deadline
};

// Waits, until `deadline` at most, for what the terminal receives, and
// appends one chunk of it to `transcript`.
MasterRead read_from_master(int master, std::chrono::steady_clock::time_point deadline, std::string& transcript);

}  // namespace sotra::testing_support

#endif
