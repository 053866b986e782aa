#include "file_io.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/vfs.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "kabo/convert.h"
#include "unique_fd.h"

namespace kabo {
namespace {

constexpr long proc_super_magic = 0x9fa0;
constexpr int max_link_hops = 40;  // as the kernel's own limit for one lookup

// Writing past a file-size limit raises SIGXFSZ, whose default action ends
// the process half-way; while this lives the write fails with EFBIG instead.
class IgnoredFileSizeSignal {
public:
    IgnoredFileSizeSignal()
    {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGXFSZ, &ignore, &previous_);
    }
    ~IgnoredFileSizeSignal() { sigaction(SIGXFSZ, &previous_, nullptr); }
    IgnoredFileSizeSignal(const IgnoredFileSizeSignal&) = delete;
    IgnoredFileSizeSignal& operator=(const IgnoredFileSizeSignal&) = delete;

private:
    struct sigaction previous_ {};
};

// A file created beside the destination that is removed again unless it
// has been renamed into place.
class TemporaryFile {
public:
    TemporaryFile() = default;
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile()
    {
        if (!path_.empty()) ::unlink(path_.c_str());
    }

    // Creates a new, empty file in `folder` with the permission bits that a
    // newly created destination would get. Sets errno on failure.
    bool create(const std::string& folder)
    {
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::string candidate = folder + "/.kabo-" + random_suffix();
            fd_ = UniqueFd(::open(candidate.c_str(),
                                  O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666));
            if (fd_) {
                path_ = std::move(candidate);
                return true;
            }
            if (errno != EEXIST) return false;
        }
        return false;
    }

    int fd() const { return fd_.get(); }
    bool close() { return fd_.close(); }

    bool rename_to(const std::string& target)
    {
        if (::rename(path_.c_str(), target.c_str()) != 0) return false;
        path_.clear();
        return true;
    }

private:
    static std::string random_suffix()
    {
        static constexpr char digits[] = "abcdefghijklmnopqrstuvwxyz012345";
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        static std::uint64_t counter = 0;
        std::uint64_t mix = (static_cast<std::uint64_t>(now.tv_nsec) << 20) ^
                            static_cast<std::uint64_t>(getpid()) ^ (++counter * 0x9E3779B97F4A7C15u);
        std::string suffix(8, '0');
        for (char& c : suffix) {
            c = digits[mix & 31u];
            mix >>= 5;
        }
        return suffix;
    }

    std::string path_;
    UniqueFd fd_;
};

bool write_all(int fd, std::span<const unsigned char> bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return true;
}

std::string folder_of(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool on_procfs(const std::string& folder)
{
    struct statfs fs {};
    return ::statfs(folder.c_str(), &fs) == 0 && fs.f_type == proc_super_magic;
}

bool is_same_file(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

enum class Kind { new_file, regular_file, other };

struct Target {
    std::string path;  // the name that is finally written
    Kind kind = Kind::other;
    struct stat status {};
};

// Follows symbolic links at the end of `path` to the name that is really
// written. A link inside /proc (such as /dev/stdout's /proc/self/fd/1) stands
// for an open descriptor, not a name: it is written through, never replaced.
int resolve(const char* path, Target& target)
{
    target.path = path;
    for (int hop = 0; hop < max_link_hops; ++hop) {
        if (::lstat(target.path.c_str(), &target.status) != 0) {
            if (errno != ENOENT) return destination_unopenable;
            target.kind = Kind::new_file;
            return ok;
        }
        if (!S_ISLNK(target.status.st_mode)) {
            if (S_ISDIR(target.status.st_mode)) return destination_unopenable;
            target.kind = S_ISREG(target.status.st_mode) ? Kind::regular_file : Kind::other;
            return ok;
        }
        const std::string folder = folder_of(target.path);
        if (on_procfs(folder)) {
            target.kind = Kind::other;
            return ok;
        }
        char link[PATH_MAX];
        const ssize_t length = ::readlink(target.path.c_str(), link, sizeof link);
        if (length < 0 || static_cast<std::size_t>(length) >= sizeof link) return destination_unopenable;
        std::string next(link, static_cast<std::size_t>(length));
        target.path = next.front() == '/' ? next : folder + "/" + next;
    }
    return destination_unopenable;
}

// Writes into whatever `path` opens, as fopen's "wb" would; used where no
// file can be renamed into place.
int write_directly(const std::string& path, const struct stat& source,
                   std::span<const unsigned char> contents)
{
    UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_NOCTTY | O_CLOEXEC, 0666));
    if (!fd) return destination_unopenable;
    struct stat opened {};
    if (::fstat(fd.get(), &opened) != 0) return destination_unopenable;
    if (S_ISREG(opened.st_mode)) {
        // Checked before the file is emptied, which would lose the source.
        if (is_same_file(opened, source)) return same_file;
        if (::ftruncate(fd.get(), 0) != 0) return destination_unwritable;
    }
    if (!write_all(fd.get(), contents) || !fd.close()) return destination_unwritable;
    return ok;
}

// Gives the finished replacement the old file's owner where the caller may,
// and its permission bits, dropping set-id bits for an owner that changed.
bool copy_ownership_and_mode(int fd, const struct stat& old)
{
    struct stat now {};
    if (::fstat(fd, &now) != 0) return false;
    if (now.st_uid != old.st_uid || now.st_gid != old.st_gid) {
        if (::fchown(fd, old.st_uid, old.st_gid) == 0) {
            now.st_uid = old.st_uid;
            now.st_gid = old.st_gid;
        }
        else if (::fchown(fd, static_cast<uid_t>(-1), old.st_gid) == 0) {
            now.st_gid = old.st_gid;
        }
    }
    mode_t mode = old.st_mode & 07777;
    if (now.st_uid != old.st_uid) mode &= ~static_cast<mode_t>(S_ISUID);
    if (now.st_gid != old.st_gid) mode &= ~static_cast<mode_t>(S_ISGID);
    return ::fchmod(fd, mode) == 0;
}

}  // namespace

int read_source(const char* path, std::span<unsigned char> buffer, std::size_t& size,
                struct stat& identity)
{
    size = 0;
    UniqueFd fd(::open(path, O_RDONLY | O_NOCTTY | O_CLOEXEC));
    if (!fd || ::fstat(fd.get(), &identity) != 0) return source_unreadable;
    while (size < buffer.size()) {
        const ssize_t got = ::read(fd.get(), buffer.data() + size, buffer.size() - size);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return source_unreadable;
        if (got == 0) break;
        size += static_cast<std::size_t>(got);
    }
    return ok;
}

int write_database_file(const char* path, const struct stat& source,
                        std::span<const unsigned char> contents)
{
    const std::string given(path);
    if (given.empty() || given.back() == '/') return destination_unopenable;

    IgnoredFileSizeSignal no_signal_on_size_limit;
    Target target;
    if (int result = resolve(path, target); result != ok) return result;
    if (target.kind == Kind::other) return write_directly(target.path, source, contents);

    if (target.kind == Kind::regular_file) {
        if (is_same_file(target.status, source)) return same_file;
        // A file that the user may not write stays refused, as before.
        UniqueFd probe(::open(target.path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
        if (!probe) return destination_unopenable;
    }

    TemporaryFile temporary;
    if (!temporary.create(folder_of(target.path))) {
        // A writable file in a folder that the user may not change can only
        // be rewritten in place.
        if (target.kind == Kind::regular_file && (errno == EACCES || errno == EPERM))
            return write_directly(target.path, source, contents);
        return destination_unopenable;
    }
    if (!write_all(temporary.fd(), contents)) return destination_unwritable;
    if (target.kind == Kind::regular_file && !copy_ownership_and_mode(temporary.fd(), target.status))
        return destination_unwritable;
    if (!temporary.close() || !temporary.rename_to(target.path)) return destination_unwritable;
    return ok;
}

}  // namespace kabo
