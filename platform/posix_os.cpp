#include "platform/os.h"

#include <cerrno>
#include <csignal>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/coverage_counters.h"
#include "platform/fault_injection.h"

namespace sotra::os {
namespace {

OsError from_errno(int error) {
    switch (error) {
        case 0: return OsError::none;
        case ENOSPC:
        case EDQUOT: return OsError::no_space;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
        case EBADF:
        case ETXTBSY: return OsError::access_refused;
        case ENOENT:
        case ENOTDIR: return OsError::not_found;
        case EEXIST: return OsError::already_exists;
        case ENAMETOOLONG:
        case EINVAL:
        case ELOOP:
        case EILSEQ: return OsError::invalid_name;
        case EMFILE:
        case ENFILE: return OsError::too_many_files;
        // A file grown to the process's file-size limit (or to the largest
        // file its file system holds) refuses further bytes while the
        // device may have room to spare and the file stays writable: it
        // is neither a full device nor refused access, but a write that
        // failed.
        case EFBIG: return OsError::other;
        default: return OsError::other;
    }
}

int descriptor(Handle handle) { return static_cast<int>(handle); }

// As many symbolic links as the system itself follows in one name.
constexpr int kMaxLinksFollowed = 40;

// What the symbolic link `path` points to; false when `path` is no
// symbolic link (any more).
bool link_target(const std::string& path, std::string& target) {
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return false;
    for (std::size_t size = 256;; size *= 2) {
        target.resize(size);
        const ssize_t length = ::readlink(path.c_str(), target.data(), size);
        if (length < 0) return false;
        if (static_cast<std::size_t>(length) < size) {
            target.resize(static_cast<std::size_t>(length));
            return !target.empty();
        }
    }
}

int access_flags(Access access) {
    switch (access) {
        case Access::read_write: return O_RDWR;
        case Access::read_only: return O_RDONLY;
        case Access::write_only: return O_WRONLY;
    }
    return O_RDONLY;
}

}  // namespace

Handle standard_input() { return STDIN_FILENO; }
Handle standard_output() { return STDOUT_FILENO; }
Handle standard_error() { return STDERR_FILENO; }

// A closed descriptor's number is the lowest free one, so the next open
// would take it: the null device takes it first. Descriptors 0 to 2 are
// gone through in order, so each open finds all lower ones taken. It is
// inherited by the plotter, which gets standard descriptors that are open.
OsError open_missing_standard_handles() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        const int opened = ::open(null_device(), O_RDWR);
        if (opened < 0) return from_errno(errno);
        if (opened != fd) {
            const int error = ::dup2(opened, fd) == fd ? 0 : errno;
            ::close(opened);
            if (error != 0) return from_errno(error);
        }
    }
    return OsError::none;
}

void make_refused_writes_fail() {
    // Without this the first write after the reader has gone, or the first
    // beyond the file-size limit, would end the process by signal, before
    // any file buffered so far is written. Either write then fails, with
    // EPIPE or EFBIG.
    ::signal(SIGPIPE, SIG_IGN);
    ::signal(SIGXFSZ, SIG_IGN);
}

bool is_interactive(Handle handle) { return ::isatty(descriptor(handle)) == 1; }

OsError write_all(Handle handle, const char* bytes, std::size_t n) {
    if (const OsError injected = fault::before_call(fault::Operation::write, handle, nullptr, n);
        injected != OsError::none) {
        return injected;
    }
    while (n > 0) {
        const ssize_t done = ::write(descriptor(handle), bytes, n);
        if (done < 0) {
            if (errno == EINTR) continue;
            return from_errno(errno);
        }
        if (done == 0) return OsError::no_space;
        bytes += done;
        n -= static_cast<std::size_t>(done);
    }
    return OsError::none;
}

OsError read_some(Handle handle, char* bytes, std::size_t n, std::size_t& got) {
    got = 0;
    if (const OsError injected = fault::before_call(fault::Operation::read, handle, nullptr, 0);
        injected != OsError::none) {
        return injected;
    }
    for (;;) {
        const ssize_t done = ::read(descriptor(handle), bytes, n);
        if (done >= 0) {
            got = static_cast<std::size_t>(done);
            return OsError::none;
        }
        if (errno != EINTR) return from_errno(errno);
    }
}

bool alias_file(const char* alias, const char* target) {
    struct stat target_status{};
    if (::stat(target, &target_status) != 0) return false;
    struct stat alias_status{};
    if (::stat(alias, &alias_status) == 0 && alias_status.st_dev == target_status.st_dev &&
        alias_status.st_ino == target_status.st_ino) {
        return true;
    }
    // Only a name that is free or a symbolic link may be taken over.
    if (::lstat(alias, &alias_status) == 0) {
        if (!S_ISLNK(alias_status.st_mode)) return false;
        if (::unlink(alias) != 0) return false;
    } else if (errno != ENOENT) {
        return false;
    }
    return ::symlink(target, alias) == 0;
}

bool file_exists(const char* name) {
    struct stat info;
    return ::stat(name, &info) == 0;
}

OsError open_existing(const char* name, Access access, Handle& handle) {
    if (const OsError injected = fault::before_call(fault::Operation::open, kNoHandle, name, 0);
        injected != OsError::none) {
        return injected;
    }
    // Opened without waiting (a FIFO opened for reading would wait for a
    // writer), then refused unless it is a regular file or a character
    // device: a directory has no records, a FIFO or socket that nobody
    // writes would be read for ever, and one that nobody reads would stop
    // the writes once it is full.
    const int fd = ::open(name, access_flags(access) | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return from_errno(errno);
    struct stat info;
    if (::fstat(fd, &info) != 0 || !(S_ISREG(info.st_mode) || S_ISCHR(info.st_mode))) {
        ::close(fd);
        return OsError::access_refused;
    }
    // Reads and writes wait as usual.
    if (const int flags = ::fcntl(fd, F_GETFL); flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        const int error = errno;
        ::close(fd);
        return from_errno(error);
    }
    handle = fd;
    fault::opened(fd, name);
    return OsError::none;
}

OsError create_new(const char* name, Access access, Handle& handle) {
    if (const OsError injected = fault::before_call(fault::Operation::open, kNoHandle, name, 0);
        injected != OsError::none) {
        return injected;
    }
    // A name that is a symbolic link to nothing creates the file the link
    // points to, as the shell's > does. An exclusive create refuses any
    // symbolic link, even one to nothing, so the links are followed here
    // one at a time, and the file is created, still exclusively, under the
    // last name of the chain: a file that has appeared meanwhile anywhere
    // along it is never taken for a new one.
    std::string path = name;
    for (int links = 0;; ++links) {
        const int fd = ::open(path.c_str(), access_flags(access) | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            handle = fd;
            fault::opened(fd, name);
            return OsError::none;
        }
        if (errno != EEXIST) return from_errno(errno);
        std::string target;
        if (!link_target(path, target)) return OsError::already_exists;
        if (links == kMaxLinksFollowed) return from_errno(ELOOP);
        path = target.front() == '/' ? target : path.substr(0, path.find_last_of('/') + 1) + target;
    }
}

OsError file_identity(Handle handle, FileIdentity& identity) {
    struct stat info;
    if (::fstat(descriptor(handle), &info) != 0) return from_errno(errno);
    identity.device = static_cast<std::uint64_t>(info.st_dev);
    identity.inode = static_cast<std::uint64_t>(info.st_ino);
    return OsError::none;
}

OsError truncate_at(Handle handle, std::int64_t length) {
    // Only a regular file has a length to cut; a device or a pipe is
    // written as it is.
    struct stat info;
    if (::fstat(descriptor(handle), &info) == 0 && !S_ISREG(info.st_mode)) return OsError::none;
    if (::ftruncate(descriptor(handle), static_cast<off_t>(length)) != 0) {
        // A descriptor not open for writing is refused, whichever of the two
        // errors the system picks for it.
        return errno == EINVAL ? OsError::access_refused : from_errno(errno);
    }
    return seek_to(handle, length);
}

OsError seek_to(Handle handle, std::int64_t offset) {
    if (::lseek(descriptor(handle), static_cast<off_t>(offset), SEEK_SET) < 0) return from_errno(errno);
    return OsError::none;
}

OsError close_handle(Handle handle) {
    if (const OsError injected = fault::before_call(fault::Operation::close, handle, nullptr, 0);
        injected != OsError::none) {
        return injected;
    }
    if (::close(descriptor(handle)) != 0 && errno != EINTR) return from_errno(errno);
    return OsError::none;
}

const char* null_device() { return "/dev/null"; }

const char* native_line_end() { return "\n"; }

const char* port_device(const char*) { return nullptr; }

void exit_process(int status) {
    fault::at_exit();
    write_coverage_counters();
    ::_exit(status);
}

}  // namespace sotra::os
