/*
 * Drives the master end of a pseudo-terminal with plain POSIX calls: type_at_master repeats write
 * until every byte is taken, and read_from_master waits with poll against a steady-clock deadline
 * and appends what one read returns to the caller's transcript. Neither function opens or closes
 * the descriptor.
 */
#include "tests/support/terminal_master.h"

#ifndef _WIN32

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace sotra::testing_support {

bool type_at_master(int master, std::string_view keys) {
    while (!keys.empty()) {
        // A short write takes only part of the keys; the loop sends the rest.
        const ssize_t done = ::write(master, keys.data(), keys.size());
        if (done < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        keys.remove_prefix(static_cast<std::size_t>(done));
    }
    return true;
}

MasterRead read_from_master(int master, std::chrono::steady_clock::time_point deadline, std::string& transcript) {
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // The time left is worked out again on each pass, so interruptions cannot stretch the wait
        // past the deadline.
        if (left.count() <= 0) return MasterRead::timed_out;
        pollfd waiting{master, POLLIN, 0};
        const int ready = ::poll(&waiting, 1, static_cast<int>(left.count()));
        if (ready <= 0) continue;  // interrupted, or the wait ran out: the deadline decides
        char chunk[4096];
        const ssize_t got = ::read(master, chunk, sizeof chunk);
        if (got > 0) {
            transcript.append(chunk, static_cast<std::size_t>(got));
            return MasterRead::received;
        }
        if (got < 0 && errno == EINTR) continue;
        // A read of zero bytes, or an error other than EINTR, counts as closed.
        return MasterRead::closed;
    }
}

}  // namespace sotra::testing_support

#endif
