#include "run_fixture.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <system_error>

#ifdef _WIN32
#include <windows.h>

#include <thread>
#else
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "tests/support/program_command.h"
#include "tests/support/temp_dir.h"

#ifndef SOTRA_SOURCE_DIR
#error "SOTRA_SOURCE_DIR must name the source tree"
#endif
#ifndef SOTRA_EXECUTABLE
#error "SOTRA_EXECUTABLE must name the built sotra program"
#endif

namespace sotra {
namespace {

// Wall-clock limit for one run on both platforms; once it passes, the child is killed, timed_out
// is set, and describe() reports the count in seconds.
constexpr std::chrono::seconds kSafetyNet{30};

}  // namespace

#ifndef _WIN32

namespace {

// Exit status and stderr marker of a child that could not become the
// unprivileged user or reach the program as that user.
constexpr int kUnprivilegedFailure = 126;
// It is compared with the whole captured stderr, together with status 126. could_not_start is
// therefore set only when the child wrote nothing else, so the program's own exit with 126 counts
// as an ordinary exit.
constexpr std::string_view kUnprivilegedMarker = "e2e: cannot run the program unprivileged\n";

// Each run appends one line to plotter_args, so repeated plotter runs add up.
// /proc/<parent>/cmdline separates arguments with NUL bytes. The copy of sotra.gnp is taken only
// when test -f finds a regular file by that name, following links.
constexpr std::string_view kStubPlotter =
    "#!/bin/sh\n"
    "# Stand-in plotter: one line per run, each argument in brackets, the\n"
    "# argument list of the process that started it, and a copy of the\n"
    "# script, under the name the command gives, as it is when the plotter runs.\n"
    "for a in \"$@\"; do printf '[%s]' \"$a\"; done >> plotter_args\n"
    "printf '\\n' >> plotter_args\n"
    "cat /proc/$PPID/cmdline > plotter_parent\n"
    "if [ -f sotra.gnp ]; then cat sotra.gnp > plotter_saw_gnp; fi\n"
    "exit 0\n";

// errno is read when the exception is built, so this must be called straight after the failing
// call, before anything else can change errno.
[[noreturn]] void throw_errno(const std::string& what) {
    throw std::system_error(errno, std::generic_category(), what);
}

// A child needs descriptors 0-2 to be distinct from its pipes: when the
// test program itself runs with one of them closed, a pipe could land
// there and be lost on exec.
void ensure_standard_descriptors_open() {
    // When fd is reached, every lower descriptor is already open, so the lowest free one open()
    // returns is fd itself; the dup2 branch covers any other result.
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            const int opened = ::open("/dev/null", O_RDWR);
            if (opened >= 0 && opened != fd) {
                ::dup2(opened, fd);
                ::close(opened);
            }
        }
    }
}

void make_pipe(int fds[2]) {
    // Close-on-exec keeps the parent's ends out of the child. dup2 onto 0-2 clears the flag on the
    // copies the child really uses.
    if (::pipe2(fds, O_CLOEXEC) != 0) throw_errno("pipe2");
}

// Resetting to -1 makes a second call harmless. The poll loop reads -1 as a stream that has ended.
void close_if_open(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// Nonblocking ends let a write that the pipe cannot take whole return a partial count or EAGAIN,
// instead of stalling the loop while the child's output waits to be read.
void set_nonblocking(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) throw_errno("fcntl");
}

// Ignores SIGPIPE in the test process while it feeds a child that may stop
// reading; restores the previous disposition afterwards.
class IgnoreSigpipe {
public:
    // With SIGPIPE ignored, a write to a child that has closed its input fails with EPIPE, which
    // the feed loop treats as the end of input; otherwise the signal would end the test process.
    IgnoreSigpipe() {
        struct sigaction ignore;
        std::memset(&ignore, 0, sizeof ignore);
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        ::sigaction(SIGPIPE, &ignore, &saved_);
    }
    ~IgnoreSigpipe() { ::sigaction(SIGPIPE, &saved_, nullptr); }
    IgnoreSigpipe(const IgnoreSigpipe&) = delete;
    IgnoreSigpipe& operator=(const IgnoreSigpipe&) = delete;

private:
    // This is the disposition in force before construction, put back by the destructor. Copying is
    // deleted so that it is restored exactly once.
    struct sigaction saved_;
};

// The program as the unprivileged user can reach it: the build may sit in a
// directory that only its owner can enter (a home directory of mode 0700),
// so a copy goes into the run's own bin/.
std::string copy_within_reach(const E2eDirectory& dir, const std::string& executable) {
    // The copy keeps the executable's file name and goes into the run's bin/. Overwriting allows a
    // second unprivileged run in the same directory.
    const std::string copy = dir.path_of("bin/" + std::filesystem::path(executable).filename().string());
    std::filesystem::copy_file(executable, copy, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::permissions(copy, std::filesystem::perms(0755));
    return copy;
}

// This must come after the copy is made, so that the copy and the stub plotter change owner too.
// It needs a privileged caller. lchown changes a link itself, not its target, so files outside the
// directory keep their owner. The user and group ids are both kUnprivilegedId.
void hand_over_to_unprivileged(const std::filesystem::path& dir) {
    const auto id = static_cast<uid_t>(kUnprivilegedId);
    const auto gid = static_cast<gid_t>(kUnprivilegedId);
    if (::chown(dir.c_str(), id, gid) != 0) throw_errno("chown " + dir.string());
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        if (::lchown(entry.path().c_str(), id, gid) != 0) throw_errno("chown " + entry.path().string());
    }
}

}  // namespace

// The stub plotter is made executable at 0755 so that the default PATH, which starts with this
// bin/, finds it before any installed plotter.
E2eDirectory::E2eDirectory() : path_(testing_support::make_temp_directory("sotra-e2e-")) {
    std::filesystem::create_directory(path_of("bin"));
    std::filesystem::create_directory(path_of("emptybin"));
    write_file("bin/wgnuplot", kStubPlotter);
    std::filesystem::permissions(path_of("bin/wgnuplot"), std::filesystem::perms(0755));
}

// The standard descriptors are filled first so that the pipes made below cannot land on 0-2.
E2eRun run_sotra(const E2eDirectory& dir, std::string_view input, const E2eRunOptions& options) {
    ensure_standard_descriptors_open();
    // Everything the child needs is prepared before the fork.
    std::string executable = options.executable.empty() ? SOTRA_EXECUTABLE : options.executable;
    // The copy is made before ownership is handed over, so the new user owns the copy as well.
    if (options.unprivileged) {
        executable = copy_within_reach(dir, executable);
        hand_over_to_unprivileged(dir.path());
    }
    // With no PATH from the caller, the run's bin/ comes first so that the stub wgnuplot wins, and
    // system directories follow.
    const std::string path_variable =
        "PATH=" + (options.path_variable.empty() ? dir.path() + "/bin:/usr/bin:/bin" : options.path_variable);
    // The environment is built from scratch: PATH, then the caller's entries. Sanitizer options
    // are copied from the test's own environment so that sanitizer builds keep their settings in
    // the child.
    std::vector<std::string> environment{path_variable};
    environment.insert(environment.end(), options.environment.begin(), options.environment.end());
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
        if (const char* value = std::getenv(name)) environment.push_back(std::string(name) + "=" + value);
    }
    // The pointers point into the strings' buffers, so neither vector may change after this point.
    // Everything is built before the fork so that the child does not allocate.
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    // execve takes argv[0] as the path to run, with no PATH search, so the first element
    // program_command gives must be a path.
    std::vector<std::string> arguments = testing_support::program_command(executable);
    arguments.insert(arguments.end(), options.arguments.begin(), options.arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    // Plain copies that the child reads after the fork without touching options.
    const std::string working_directory = dir.path();
    const bool unprivileged = options.unprivileged;
    const bool no_child_processes = options.no_child_processes;
    const std::vector<int> closed_descriptors = options.closed_descriptors;
    // The soft limit is the one a write meets; the hard one stays, so that a
    // coverage build can still write its counters as the program ends.
    std::optional<rlimit> file_size_limit;
    // getrlimit fills in the current hard limit, which is kept; only the soft limit is replaced.
    // For example, a limit of 100 sets rlim_cur to 100 bytes.
    if (options.file_size_limit) {
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = static_cast<rlim_t>(*options.file_size_limit);
        file_size_limit = limit;
    }
    int stdout_file = -1;
    if (!options.stdout_file.empty()) {
        // Opened in the parent with close-on-exec. The child dup2s it onto descriptor 1 in place
        // of the output pipe, so result.out then stays empty.
        stdout_file = ::open(dir.path_of(options.stdout_file).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (stdout_file < 0) throw_errno("open " + dir.path_of(options.stdout_file));
    }

    int in[2], out[2], err[2];
    make_pipe(in);
    make_pipe(out);
    make_pipe(err);
    // A pipe whose reader is gone before the program starts: the child's
    // copy of the read end closes at exec.
    const std::optional<std::string>& leave_after = options.stdout_reader_leaves_after;
    // An empty marker means the reader is gone from the start. The parent closes its read end now,
    // and the child's copy closes at exec, so the program's first write to standard output meets a
    // pipe with no reader.
    if (leave_after && leave_after->empty()) close_if_open(out[0]);
    if (options.stderr_without_reader) close_if_open(err[0]);

    // This is set before the fork. The child sets SIGPIPE back to its default because an ignored
    // disposition would survive exec.
    IgnoreSigpipe ignore_sigpipe;
    const pid_t child = ::fork();
    if (child < 0) throw_errno("fork");
    if (child == 0) {
        // Only async-signal-safe calls from here to exec.
        ::dup2(in[0], STDIN_FILENO);
        ::dup2(stdout_file >= 0 ? stdout_file : out[1], STDOUT_FILENO);
        ::dup2(err[1], STDERR_FILENO);
        ::signal(SIGPIPE, SIG_DFL);
        // Status 127 covers both a failed chdir and a failed execve.
        if (::chdir(working_directory.c_str()) != 0) ::_exit(127);
        if (unprivileged) {
            const auto id = static_cast<uid_t>(kUnprivilegedId);
            // Groups are dropped and the gid is set before setuid, because setuid gives up the
            // privilege those calls need. access() then checks, as the new user, that the program
            // can be reached.
            if (::setgroups(0, nullptr) != 0 || ::setgid(static_cast<gid_t>(id)) != 0 || ::setuid(id) != 0 ||
                ::access(executable.c_str(), X_OK) != 0) {
                (void)!::write(STDERR_FILENO, kUnprivilegedMarker.data(), kUnprivilegedMarker.size());
                ::_exit(kUnprivilegedFailure);
            }
        }
        if (no_child_processes) {
            // Counted per user, the program itself is the one process left:
            // it cannot start another.
            const rlimit one{1, 1};
            ::setrlimit(RLIMIT_NPROC, &one);
        }
        // With SIGXFSZ at its default, a write past the soft limit ends the program by that
        // signal, which result.signal then reports.
        if (file_size_limit) {
            ::setrlimit(RLIMIT_FSIZE, &*file_size_limit);
            ::signal(SIGXFSZ, SIG_DFL);
        }
        // This runs after the dup2 calls, so a listed 0, 1 or 2 really starts the program closed.
        for (const int fd : closed_descriptors) ::close(fd);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }

    // The parent drops the child's ends. While the parent held out[1] or err[1], a read would
    // never see end of file.
    close_if_open(in[0]);
    close_if_open(out[1]);
    close_if_open(stdout_file);
    close_if_open(err[1]);
    int to_child = in[1];
    int from_out = out[0];
    int from_err = err[0];
    for (const int fd : {to_child, from_out, from_err}) {
        if (fd >= 0) set_nonblocking(fd);
    }

    E2eRun result;
    std::string feed(input);
    std::size_t fed = 0;
    // Input held back until the reader of standard output has left.
    bool held_back = leave_after && !leave_after->empty() && !options.input_after_reader_leaves.empty();
    // When the reader is gone from the start, the extra input simply follows the main input.
    if (leave_after && leave_after->empty()) feed += options.input_after_reader_leaves;
    // With nothing to send, standard input closes at once and the program's first read sees end of
    // file.
    if (feed.empty() && !held_back) close_if_open(to_child);
    const auto deadline = std::chrono::steady_clock::now() + kSafetyNet;
    // The loop lasts until all three streams are closed, whether through end of file, error or the
    // leave marker.
    while (from_out >= 0 || from_err >= 0 || to_child >= 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // On timeout, SIGKILL ends the child. waitpid below still reaps it, and result.signal
        // becomes SIGKILL.
        if (left.count() <= 0) {
            result.timed_out = true;
            ::kill(child, SIGKILL);
            break;
        }
        pollfd fds[3];
        nfds_t count = 0;
        int* owners[3];
        for (int* fd : {&to_child, &from_out, &from_err}) {
            // Standard input leaves the poll set once all fed input is written, even when it is
            // held open. Without that, poll would return at once for a writable pipe with nothing
            // to write.
            if (*fd < 0 || (fd == &to_child && fed == feed.size())) continue;
            fds[count].fd = *fd;
            fds[count].events = fd == &to_child ? POLLOUT : POLLIN;
            fds[count].revents = 0;
            owners[count++] = fd;
        }
        const int ready = ::poll(fds, count, static_cast<int>(left.count()));
        if (ready < 0) {
            if (errno == EINTR) continue;
            throw_errno("poll");
        }
        for (nfds_t i = 0; i < count; ++i) {
            // POLLHUP or POLLERR also count as ready. The read then returns 0 or fails, or the
            // write fails, and the descriptor is closed.
            if (fds[i].revents == 0) continue;
            int& fd = *owners[i];
            if (&fd == &to_child) {
                // A partial write moves fed forward. EPIPE, when the program has stopped reading,
                // closes the pipe like any error other than EAGAIN or EINTR.
                const ssize_t done = ::write(fd, feed.data() + fed, feed.size() - fed);
                if (done > 0) fed += static_cast<std::size_t>(done);
                if ((done < 0 && errno != EAGAIN && errno != EINTR) || (fed == feed.size() && !held_back)) {
                    close_if_open(fd);
                }
                continue;
            }
            char chunk[4096];
            // A read of 0 bytes is end of file. EAGAIN after a spurious wakeup leaves the
            // descriptor open.
            const ssize_t got = ::read(fd, chunk, sizeof chunk);
            if (got > 0) {
                (&fd == &from_out ? result.out : result.err).append(chunk, static_cast<std::size_t>(got));
            } else if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
                close_if_open(fd);
            }
            // The marker is searched in all output captured so far, so it is found even when it is
            // split across two reads. Once found, the output reader leaves, an empty
            // kReaderGoneFile marks the moment, and the held-back input is released. If that adds
            // nothing, standard input closes at once.
            if (&fd == &from_out && fd >= 0 && leave_after && result.out.find(*leave_after) != std::string::npos) {
                close_if_open(fd);
                dir.write_file(kReaderGoneFile, "");
                feed += options.input_after_reader_leaves;
                held_back = false;
                if (fed == feed.size()) close_if_open(to_child);
            }
        }
    }
    // After a timeout break, some ends may still be open.
    close_if_open(to_child);
    close_if_open(from_out);
    close_if_open(from_err);

    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) throw_errno("waitpid");
    }
    // Neither branch applies to a stopped child. Exactly one of exited and signal describes a
    // normal outcome.
    if (WIFEXITED(status)) {
        result.exited = true;
        result.exit_status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
    }
    // All three must hold: the unprivileged option, status 126, and stderr exactly the marker.
    if (unprivileged && result.exited && result.exit_status == kUnprivilegedFailure &&
        result.err == kUnprivilegedMarker) {
        result.could_not_start = true;
    }
    return result;
}

#else  // _WIN32

namespace {

// The build names its programs by paths that the current directory of the
// moment completes (under wine, Unix paths on the current drive); they are
// made absolute once, before any test changes directory.
std::string full_path(const char* path) {
    char buffer[4 * MAX_PATH];
    const DWORD length = ::GetFullPathNameA(path, sizeof buffer, buffer, nullptr);
    // When the call fails or the buffer is too small, the path is returned as given.
    return length == 0 || length >= sizeof buffer ? std::string(path) : std::string(buffer, length);
}

#ifndef SOTRA_STAND_IN_PLOTTER
#error "SOTRA_STAND_IN_PLOTTER must name the built stand-in plotter"
#endif

const std::string kExecutable = full_path(SOTRA_EXECUTABLE);
const std::string kStandInPlotter = full_path(SOTRA_STAND_IN_PLOTTER);

[[noreturn]] void throw_last_error(const std::string& what) {
    throw std::system_error(static_cast<int>(::GetLastError()), std::system_category(), what);
}

std::string backslashed(std::string path) {
    for (char& c : path) {
        if (c == '/') c = '\\';
    }
    return path;
}

// A return above MAX_PATH is the size the call would need; it is treated as a failure.
std::string system_path(UINT (*get)(LPSTR, UINT)) {
    char buffer[MAX_PATH + 1];
    const UINT length = get(buffer, sizeof buffer);
    if (length == 0 || length > MAX_PATH) throw_last_error("system directory");
    return std::string(buffer, length);
}

// Adds one argument to a command line so that the C library's parsing of
// the command line gives it back unchanged.
void append_argument(std::string& line, const std::string& argument) {
    line += ' ';
    if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string::npos) {
        line += argument;
        return;
    }
    line += '"';
    std::size_t backslashes = 0;
    for (const char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        line.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        backslashes = 0;
        line += c;
    }
    line.append(2 * backslashes, '\\');
    line += '"';
}

// Both null and INVALID_HANDLE_VALUE count as empty, since CreateFile reports failure with the
// latter. out() is used only on empty objects here.
class OwnedHandle {
public:
    OwnedHandle() = default;
    explicit OwnedHandle(HANDLE handle) : handle_(handle) {}
    ~OwnedHandle() { reset(); }
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;
    HANDLE get() const { return handle_; }
    HANDLE* out() { return &handle_; }
    void reset() {
        if (handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
        handle_ = nullptr;
    }

private:
    HANDLE handle_ = nullptr;
};

// A pipe whose child's end is inherited and whose own end is not.
void make_pipe(OwnedHandle& read_end, OwnedHandle& write_end, bool child_reads) {
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    // Both ends are created inheritable. The parent's end then loses the flag, because a child
    // holding a copy of it would keep its own pipe from ever ending.
    if (!::CreatePipe(read_end.out(), write_end.out(), &inherited, 0)) throw_last_error("CreatePipe");
    HANDLE ours = child_reads ? write_end.get() : read_end.get();
    if (!::SetHandleInformation(ours, HANDLE_FLAG_INHERIT, 0)) throw_last_error("SetHandleInformation");
}

// Meant for its own thread: ReadFile blocks until data arrives or the pipe ends.
void drain(HANDLE from, std::string& into) {
    char chunk[4096];
    DWORD got = 0;
    // A pipe whose writers are all gone fails, or reads as 0 bytes under
    // wine: either is the end.
    while (::ReadFile(from, chunk, sizeof chunk, &got, nullptr) && got > 0) into.append(chunk, got);
}

}  // namespace

E2eDirectory::E2eDirectory() : path_(testing_support::make_temp_directory("sotra-e2e-")) {
    std::filesystem::create_directory(path_of("bin"));
    std::filesystem::create_directory(path_of("emptybin"));
    std::filesystem::copy_file(kStandInPlotter, path_of("bin/wgnuplot.exe"));
}

E2eRun run_sotra(const E2eDirectory& dir, std::string_view input, const E2eRunOptions& options) {
    // Any POSIX-only option throws before anything is created.
    if (options.unprivileged || options.no_child_processes || options.stdout_reader_leaves_after ||
        options.stderr_without_reader || !options.closed_descriptors.empty() || options.file_size_limit) {
        // Callers skip these runs on Windows: there is no other user id to
        // take and no limit on the number of processes or on a file's size;
        // the pipe cases are made where readers can leave them at a chosen
        // moment, and a standard handle is not a descriptor a file can take.
        throw std::invalid_argument(
            "unprivileged, process-limited, file-size-limited, pipe-leaving or descriptor-closed runs are POSIX only");
    }
    const std::string executable = options.executable.empty() ? kExecutable : full_path(options.executable.c_str());
    const std::string system32 = system_path(::GetSystemDirectoryA);
    const std::string windows = system_path(::GetWindowsDirectoryA);

    // This block replaces the test's environment entirely, so SystemRoot is supplied explicitly
    // next to PATH.
    std::vector<std::string> environment{
        "PATH=" + (options.path_variable.empty() ? backslashed(dir.path_of("bin")) + ";" + system32 + ";" + windows
                                                 : options.path_variable),
        "SystemRoot=" + windows,
    };
    // without_comspec leaves COMSPEC out altogether. An empty comspec option means the system
    // cmd.exe.
    if (!options.without_comspec) {
        environment.push_back("COMSPEC=" + (options.comspec.empty() ? system32 + "\\cmd.exe" : options.comspec));
    }
    environment.insert(environment.end(), options.environment.begin(), options.environment.end());
    // Wine's own messages would mix with the program's standard error.
    if (const char* value = std::getenv("WINEDEBUG")) environment.push_back(std::string("WINEDEBUG=") + value);
    // Each entry ends with a NUL and the block with one more. The block is narrow characters,
    // matching CreateProcessA without a Unicode flag.
    std::string block;
    for (const std::string& entry : environment) block += entry + '\0';
    block += '\0';

    std::string line = "\"" + executable + "\"";
    for (const std::string& argument : options.arguments) append_argument(line, argument);
    // CreateProcessA gets a writable copy of the command line.
    std::vector<char> command_line(line.begin(), line.end());
    command_line.push_back('\0');

    OwnedHandle in_read, in_write, out_read, out_write, err_read, err_write;
    make_pipe(in_read, in_write, true);
    make_pipe(out_read, out_write, false);
    make_pipe(err_read, err_write, false);
    OwnedHandle stdout_file;
    if (!options.stdout_file.empty()) {
        // The file handle is inheritable so that the child receives it as its standard output.
        SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        *stdout_file.out() = ::CreateFileA(dir.path_of(options.stdout_file).c_str(), GENERIC_WRITE,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited, CREATE_ALWAYS,
                                           FILE_ATTRIBUTE_NORMAL, nullptr);
        if (stdout_file.get() == INVALID_HANDLE_VALUE) throw_last_error("CreateFile " + options.stdout_file);
    }

    STARTUPINFOA startup;
    std::memset(&startup, 0, sizeof startup);
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in_read.get();
    startup.hStdOutput = options.stdout_file.empty() ? out_write.get() : stdout_file.get();
    startup.hStdError = err_write.get();
    PROCESS_INFORMATION process;
    std::memset(&process, 0, sizeof process);
    const std::string working_directory = backslashed(dir.path());

    E2eRun result;
    // The process starts suspended so that it joins the job before it can run or start anything. A
    // failure to create it is reported as could_not_start, not thrown.
    if (!::CreateProcessA(executable.c_str(), command_line.data(), nullptr, nullptr, TRUE,
                          CREATE_SUSPENDED | CREATE_NO_WINDOW, block.data(), working_directory.c_str(), &startup,
                          &process)) {
        result.could_not_start = true;
        return result;
    }
    OwnedHandle process_handle(process.hProcess);
    OwnedHandle thread_handle(process.hThread);
    // The program and whatever it starts are one job, so that the safety
    // net ends them all.
    OwnedHandle job(::CreateJobObjectA(nullptr, nullptr));
    const bool in_job = job.get() != nullptr && ::AssignProcessToJobObject(job.get(), process_handle.get());
    ::ResumeThread(thread_handle.get());
    // Only the child holds these ends now: the pipes end when it does.
    in_read.reset();
    out_write.reset();
    err_write.reset();
    stdout_file.reset();

    // A separate thread keeps a blocking write on a full pipe from stalling the reading of output.
    // It writes at most 65536 bytes per call, stops at the first failure or zero-byte write, and
    // then closes the pipe so the program sees end of file.
    std::thread feeder([&in_write, input] {
        std::size_t fed = 0;
        while (fed < input.size()) {
            DWORD done = 0;
            const DWORD asked = static_cast<DWORD>(std::min<std::size_t>(input.size() - fed, 1u << 16));
            if (!::WriteFile(in_write.get(), input.data() + fed, asked, &done, nullptr) || done == 0) break;
            fed += done;
        }
        in_write.reset();
    });
    std::thread out_reader([&] { drain(out_read.get(), result.out); });
    std::thread err_reader([&] { drain(err_read.get(), result.err); });

    const DWORD waited = ::WaitForSingleObject(
        process_handle.get(), static_cast<DWORD>(std::chrono::milliseconds(kSafetyNet).count()));
    if (waited != WAIT_OBJECT_0) {
        result.timed_out = true;
        // Terminating the job ends the program and whatever it started. When that is not possible,
        // only the program itself is terminated, with code 9. The wait lets its pipes close before
        // the joins.
        if (!in_job || !::TerminateJobObject(job.get(), 9)) ::TerminateProcess(process_handle.get(), 9);
        ::WaitForSingleObject(process_handle.get(), INFINITE);
    }
    // The threads are joined only after the process is gone, because the readers finish only when
    // every writer has closed.
    feeder.join();
    out_reader.join();
    err_reader.join();
    DWORD code = 0;
    // After a timeout, exited stays false and the forced exit code is not reported.
    if (!result.timed_out && ::GetExitCodeProcess(process_handle.get(), &code)) {
        result.exited = true;
        result.exit_status = static_cast<int>(code);
    }
    return result;
}

#endif

namespace {

// The path the test itself opens a file of the directory by. On Windows a
// name such as LPT1.DAT would reach the printer port; with the \\?\ prefix
// of a full path the system takes every name literally.
std::string literal_path(const std::string& path) {
#ifdef _WIN32
    std::string literal = "\\\\?\\" + path;
    for (char& c : literal) {
        if (c == '/') c = '\\';
    }
    return literal;
#else
    return path;
#endif
}

}  // namespace

E2eDirectory::~E2eDirectory() {
    std::error_code ignored;
    // Errors are ignored so that the destructor never throws.
    std::filesystem::remove_all(literal_path(path_), ignored);
}

// Joined with '/' on both platforms; literal_path converts the separators for Windows opens.
std::string E2eDirectory::path_of(std::string_view name) const { return path_ + "/" + std::string(name); }

void E2eDirectory::write_file(std::string_view name, std::string_view bytes) const {
    std::ofstream file(literal_path(path_of(name)), std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // One check after the write catches both an open that failed and a write that failed, since a
    // failed stream stays failed.
    if (!file) throw std::runtime_error("cannot write " + path_of(name));
}

bool E2eDirectory::exists(std::string_view name) const {
    std::error_code ignored;
    // symlink_status does not follow links, so a link whose target is gone still counts as
    // existing.
    return std::filesystem::exists(std::filesystem::symlink_status(literal_path(path_of(name)), ignored));
}

std::string E2eDirectory::read_file(std::string_view name) const {
    std::ifstream file(literal_path(path_of(name)), std::ios::binary);
    if (!file) throw std::runtime_error("cannot read " + path_of(name));
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::string E2eRun::describe() const {
    std::ostringstream text;
    if (timed_out) text << "killed after " << kSafetyNet.count() << " s; ";
    if (could_not_start) text << "could not start; ";
    if (exited) text << "exit status " << exit_status;
    else text << "signal " << signal;
    text << "; stderr: \"";
    for (const char c : err) {
        if (c == '\r') text << "\\r";
        else if (c == '\n') text << "\\n";
        else text << c;
    }
    text << "\"";
    return text.str();
}

::testing::AssertionResult parse_data_records(const std::string& bytes, std::vector<DataRecord>& records) {
    constexpr std::size_t kField = 15;
    // One record is 32 characters: a blank, 15 characters, a blank, 15 characters, then CR LF.
    constexpr std::size_t kRecord = 1 + kField + 1 + kField;
    records.clear();
    std::size_t at = 0;
    while (at < bytes.size()) {
        // Every record, including the last one, must end in CR LF.
        const std::size_t end = bytes.find("\r\n", at);
        if (end == std::string::npos) {
            return ::testing::AssertionFailure() << "record " << records.size() + 1 << " has no CR LF";
        }
        const std::string record = bytes.substr(at, end - at);
        if (record.size() != kRecord || record[0] != ' ' || record[1 + kField] != ' ') {
            return ::testing::AssertionFailure() << "record " << records.size() + 1 << " is not a blank, 15 "
                                                 << "characters, a blank, 15 characters: \"" << record << "\"";
        }
        DataRecord parsed;
        for (const std::size_t start : {std::size_t{1}, 2 + kField}) {
            const std::string field = record.substr(start, kField);
            const std::size_t first = field.find_first_not_of(' ');
            // After the first non-blank character no blank may follow. For example, nine blanks
            // then 12.500000 yields 12.500000, while an all-blank field fails.
            if (first == std::string::npos || field.find(' ', first) != std::string::npos) {
                return ::testing::AssertionFailure() << "record " << records.size() + 1
                                                     << ": field not right-justified: \"" << field << "\"";
            }
            (start == 1 ? parsed.temperature : parsed.cv_over_r) = field.substr(first);
        }
        records.push_back(parsed);
        at = end + 2;
    }
    return ::testing::AssertionSuccess();
}

// The whole text must be consumed and no range error may occur: 12.5x fails the end check, and
// 1e999 fails through ERANGE.
double field_value(const std::string& text) {
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || end != text.c_str() + text.size() || errno != 0) {
        throw std::runtime_error("not a number: \"" + text + "\"");
    }
    return value;
}

::testing::AssertionResult follows_real_format(const std::string& text) {
    // Fixed form: an optional minus, digits, a point and six decimals. Exponent form: one digit,
    // six decimals, E, a sign and two digits.
    static const std::regex fixed(R"(-?[0-9]+\.[0-9]{6})");
    static const std::regex exponent(R"(-?[0-9]\.[0-9]{6}E[+-][0-9]{2})");
    if (!std::regex_match(text, fixed) && !std::regex_match(text, exponent)) {
        return ::testing::AssertionFailure() << "\"" << text << "\" is neither fixed-point nor exponent form";
    }
    const double value = field_value(text);
    const double magnitude = value < 0 ? -value : value;
    if (value == 0.0) {
        // Zero is accepted only in its exponent form.
        if (text == "0.000000E+00") return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "zero shown as \"" << text << "\", not 0.000000E+00";
    }
    // Magnitudes from 1 up to, but not including, 1e7 must be fixed; all others must use the
    // exponent. For example, 0.5 must read 5.000000E-01, and 12345678 must read 1.234568E+07.
    const bool wants_fixed = magnitude >= 1.0 && magnitude < 1e7;
    if (wants_fixed != std::regex_match(text, fixed)) {
        return ::testing::AssertionFailure() << "\"" << text << "\" should be in "
                                             << (wants_fixed ? "fixed-point" : "exponent") << " form";
    }
    // The mantissa's single digit is checked after any minus sign; a nonzero value with a leading
    // 0 there fails.
    if (std::regex_match(text, exponent) && text[text.front() == '-' ? 1 : 0] == '0') {
        return ::testing::AssertionFailure() << "\"" << text << "\" has a leading zero digit";
    }
    return ::testing::AssertionSuccess();
}

// The ASSERT macros return from this function only, so the calling test goes on unless it checks
// for fatal failures. Temperatures are compared as text, and the script must be the header
// followed by the results file's exact bytes.
void expect_points_kept(const E2eDirectory& dir, const std::vector<std::string>& temperatures) {
    ASSERT_TRUE(dir.exists("SOTRA.DAT"));
    const std::string results = dir.read_file("SOTRA.DAT");
    std::vector<DataRecord> records;
    ASSERT_TRUE(parse_data_records(results, records));
    ASSERT_EQ(records.size(), temperatures.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i].temperature, temperatures[i]);
        EXPECT_TRUE(follows_real_format(records[i].cv_over_r));
    }
    ASSERT_TRUE(dir.exists("SOTRA.GNP"));
    EXPECT_EQ(dir.read_file("SOTRA.GNP"), std::string(kScriptHeader) + results);
}

std::string read_source_file(const std::string& relative) {
    const std::string path = std::string(SOTRA_SOURCE_DIR) + "/" + relative;
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("cannot read " + path);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// CR and LF become \r and \n, and any other byte below 32 or from 127 up becomes two hex digits.
// For example, byte 0x1A becomes \x1A.
std::string printable(std::string_view bytes) {
    std::string text;
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '\r') text += "\\r";
        else if (c == '\n') text += "\\n";
        else if (u < 32 || u >= 127) {
            static const char digits[] = "0123456789ABCDEF";
            text += "\\x";
            text += digits[u >> 4];
            text += digits[u & 15];
        } else text += c;
    }
    return text;
}

}  // namespace sotra
