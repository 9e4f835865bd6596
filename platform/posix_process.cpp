#include "platform/process.h"

#include <cerrno>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace sotra::os {
namespace {

// The shell, by its absolute path: never looked up along PATH or in the
// current directory, where a file named sh must not be run in its place.
constexpr const char* kShell = "/bin/sh";

}  // namespace

int run_interpreter(const char* command_text) {
    const char* const argv[] = {kShell, "-c", command_text, nullptr};
    // The program ignores SIGPIPE and SIGXFSZ (its writes report a reader
    // gone or a file-size limit reached as an error); the shell and what it
    // runs get their defaults back, so that a plotter behaves as it does
    // anywhere else.
    posix_spawnattr_t attributes;
    if (::posix_spawnattr_init(&attributes) != 0) return -1;
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGXFSZ);
    pid_t child = 0;
    const bool spawned = ::posix_spawnattr_setsigdefault(&attributes, &defaults) == 0 &&
                         ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF) == 0 &&
                         ::posix_spawn(&child, kShell, nullptr, &attributes, const_cast<char* const*>(argv),
                                       environ) == 0;
    ::posix_spawnattr_destroy(&attributes);
    if (!spawned) return -1;
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    // A shell's status is 0 to 255, or 128 and the signal that ended it.
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

}  // namespace sotra::os
