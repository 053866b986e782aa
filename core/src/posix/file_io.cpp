// SPDX-License-Identifier: MIT
#include "file_io.h"

#include <fcntl.h>
#include <limits.h>
#include <linux/capability.h>
#include <linux/openat2.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "kabo/convert.h"
#include "proc_fd.h"
#include "replacement.h"
#include "same_file.h"
#include "signal_guards.h"
#include "unique_fd.h"

namespace kabo {
namespace {

constexpr char access_acl[] = "system.posix_acl_access";

// Internal only: another conversion (or anyone) put a new file under the
// name meanwhile, so the conversion starts over with the file it finds now.
constexpr int start_over = -1;
// How often it starts over before it gives up: only a name replaced again
// and again, faster than a conversion takes, runs out of them.
constexpr int max_attempts = 100;

// A path's folder and last name, as written: "." for a bare name.
struct FolderAndName {
    std::string folder;
    std::string name;
};

FolderAndName split_path(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return {".", path};
    return {slash == 0 ? std::string("/") : path.substr(0, slash), path.substr(slash + 1)};
}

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

bool write_all_at(int fd, std::span<const unsigned char> bytes, off_t offset)
{
    while (!bytes.empty()) {
        const ssize_t written = ::pwrite(fd, bytes.data(), bytes.size(), offset);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes = bytes.subspan(static_cast<std::size_t>(written));
        offset += written;
    }
    return true;
}

// The errors with which a folder refuses a new name, or a name refuses to be
// renamed over, while the file itself may still be writable.
bool no_rename_here(int error)
{
    switch (error) {
    case EACCES:  // a folder the user may not change
    case EPERM:   // a sticky folder, another user's file
    case EBUSY:   // a bind mount
    case EXDEV:
    case ENOSPC:  // no free inode
    case EDQUOT:
    case EMLINK:
    case ENAMETOOLONG:
    case EROFS: return true;
    default: return false;
    }
}

bool is_number(const std::string& text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos && text.size() < 10;
}

// The descriptor of this process that `path` names through the kernel's
// /proc (/dev/stdout, /dev/fd/3, /proc/self/fd/3, or a link to one of
// those), or -1. The links up to that folder are read only to tell which
// descriptor it is; nothing is opened through them.
int named_descriptor(const char* path)
{
    const std::string own = "/proc/" + std::to_string(::getpid());
    std::string current = path;
    for (int hops = 0; hops < 40; ++hops) {
        const FolderAndName step = split_path(current);
        char folder[PATH_MAX];
        if (::realpath(step.folder.c_str(), folder) == nullptr) return -1;
        const std::string here = folder;
        const bool descriptors = here == own + "/fd" || (here.rfind(own + "/task/", 0) == 0 && here.size() > 3 &&
                                                         here.compare(here.size() - 3, 3, "/fd") == 0);
        if (descriptors && is_number(step.name) && on_process_file_system(folder)) return std::stoi(step.name);
        char target[PATH_MAX];
        const ssize_t length = ::readlink((here + "/" + step.name).c_str(), target, sizeof target);
        if (length <= 0 || static_cast<std::size_t>(length) >= sizeof target) return -1;
        const std::string link(target, static_cast<std::size_t>(length));
        current = link[0] == '/' ? link : here + "/" + link;
    }
    return -1;
}

bool fifo_may_wait(const char* path);

// Opens an existing destination for writing, without creating or emptying
// it. A path through a descriptor link of /proc (as /dev/stdout is) stands
// for a file that is already open, which must be written, not replaced:
// `through_descriptor` tells that case.
UniqueFd open_existing(const char* path, bool& through_descriptor)
{
    // Not blocking: a FIFO without a reader must first be checked for the
    // protection of sticky folders, which the kernel would apply to "> path".
    constexpr int flags = O_WRONLY | O_NOCTTY | O_CLOEXEC;
    open_how how{};
    how.flags = flags | O_NONBLOCK;
    how.resolve = RESOLVE_NO_MAGICLINKS;
    long fd = ::syscall(SYS_openat2, AT_FDCWD, path, &how, sizeof how);
    through_descriptor = false;
    if (fd < 0 && errno == ENXIO) {
        if (!fifo_may_wait(path)) return UniqueFd();
        how.flags = flags;  // waits for a reader, as "> path" waits
        fd = ::syscall(SYS_openat2, AT_FDCWD, path, &how, sizeof how);
    }
    if (fd >= 0) {
        UniqueFd opened(static_cast<int>(fd));
        const int mode = ::fcntl(opened.get(), F_GETFL);
        if (mode < 0 || ::fcntl(opened.get(), F_SETFL, mode & ~O_NONBLOCK) != 0) return UniqueFd();
        return opened;
    }
    // ELOOP is a descriptor link (or a real loop, which the plain open
    // refuses again); the others say that the kernel has no openat2.
    if (errno != ELOOP && errno != ENOSYS && errno != EPERM && errno != EINVAL && errno != E2BIG) return UniqueFd();
    through_descriptor = errno == ELOOP;
    if (through_descriptor) {
        // This process's own descriptor: the very open file, with its
        // offset and append mode, as a program writing there would use it.
        if (const int own = named_descriptor(path); own >= 0) {
            const int mode = ::fcntl(own, F_GETFL);
            if (mode < 0) return UniqueFd();
            if ((mode & O_ACCMODE) == O_RDONLY) {
                errno = EBADF;
                return UniqueFd();
            }
            return UniqueFd(::fcntl(own, F_DUPFD_CLOEXEC, 0));
        }
    }
    return UniqueFd(::open(path, flags));
}

// Where the kernel found the file open as `fd`: its folder and its name
// there. False where that cannot be told (no /proc or not the kernel's, an
// unreachable name, a name that is now another file).
struct Location {
    UniqueFd folder;
    std::string name;
};

bool locate(int fd, Location& where)
{
    DescriptorPath self;
    if (!descriptor_path(fd, self)) return false;
    char path[PATH_MAX];
    const ssize_t length = ::readlink(self.data(), path, sizeof path);
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof path || path[0] != '/') return false;
    FolderAndName found = split_path(std::string(path, static_cast<std::size_t>(length)));
    where.name = std::move(found.name);
    where.folder = UniqueFd(::open(found.folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    // What the name says is believed only where it names the very file.
    struct stat named {};
    struct stat opened {};
    return where.folder && ::fstatat(where.folder.get(), where.name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           ::fstat(fd, &opened) == 0 && is_same_file(named, opened);
}

// The kernel's fs.protected_regular or fs.protected_fifos setting; where it
// cannot be read, the strictest.
int protection_level(const struct stat& file)
{
    const char* setting = S_ISFIFO(file.st_mode) ? "/proc/sys/fs/protected_fifos" : "/proc/sys/fs/protected_regular";
    const UniqueFd fd(::open(setting, O_RDONLY | O_CLOEXEC));
    char text[8] = {};
    if (!fd || ::read(fd.get(), text, sizeof text - 1) <= 0) return 2;
    return text[0] - '0';
}

// Whether the kernel would refuse "> path" for the regular file or FIFO open
// as `fd`: in a sticky folder, a file that belongs neither to this user nor
// to the folder's owner, where the folder is writable for all (or for its
// group, at level 2). The kernel applies that only to opens that may create
// a file, which a replacement does not make; so it is asked here.
bool sticky_folder_refuses(int fd, const struct stat& file)
{
    if ((!S_ISREG(file.st_mode) && !S_ISFIFO(file.st_mode)) || file.st_uid == ::geteuid()) return false;
    Location where;
    struct stat folder {};
    if (!locate(fd, where) || ::fstat(where.folder.get(), &folder) != 0) return false;
    if ((folder.st_mode & S_ISVTX) == 0 || folder.st_uid == file.st_uid) return false;
    const int level = protection_level(file);
    return level >= 1 && ((folder.st_mode & S_IWOTH) != 0 || (level >= 2 && (folder.st_mode & S_IWGRP) != 0));
}

// A FIFO without a reader at `path`: whether opening it may wait for one,
// as "> path" would, or the kernel would refuse it at once.
bool fifo_may_wait(const char* path)
{
    open_how how{};
    how.flags = O_PATH | O_CLOEXEC;
    how.resolve = RESOLVE_NO_MAGICLINKS;
    const long found = ::syscall(SYS_openat2, AT_FDCWD, path, &how, sizeof how);
    if (found < 0) return false;
    const UniqueFd fd(static_cast<int>(found));
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0 || !S_ISFIFO(status.st_mode)) {
        errno = ENXIO;  // a socket, or a device without its hardware
        return false;
    }
    if (sticky_folder_refuses(fd.get(), status)) {
        errno = EACCES;
        return false;
    }
    return true;
}

// Whether this process keeps set-id bits when it writes a file: the kernel
// clears them on a write by any process without CAP_FSETID.
bool keeps_set_id_bits()
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
    if (::syscall(SYS_capget, &header, data) != 0) return ::geteuid() == 0;
    return (data[0].effective & (1u << CAP_FSETID)) != 0;
}

// The permission bits of a file that this process has just written, as the
// kernel leaves them after a write: set-user-id goes, and set-group-id where
// the group may execute (without that bit it marks mandatory locking).
mode_t mode_after_write(mode_t mode)
{
    mode &= 07777;
    if (keeps_set_id_bits()) return mode;
    mode &= ~static_cast<mode_t>(S_ISUID);
    if ((mode & S_IXGRP) != 0) mode &= ~static_cast<mode_t>(S_ISGID);
    return mode;
}

// The value of extended attribute `name` of the file open as `fd`; false
// with errno set where it cannot be read.
bool read_attribute(int fd, const char* name, std::vector<char>& value)
{
    for (;;) {
        const ssize_t size = ::fgetxattr(fd, name, nullptr, 0);
        if (size < 0) return false;
        value.resize(static_cast<std::size_t>(size));
        const ssize_t got = ::fgetxattr(fd, name, value.data(), value.size());
        if (got >= 0) {
            value.resize(static_cast<std::size_t>(got));
            return true;
        }
        if (errno != ERANGE) return false;  // ERANGE: it grew meanwhile
    }
}

// Gives the file open as `fd` the extended attributes of `old_fd`'s file
// that a write would have left on it and that this process may read and
// set (user attributes above all). The access ACL is copied on its own;
// file capabilities go, as every write takes them away.
bool copy_extended_attributes(int fd, int old_fd)
{
    std::vector<char> names;
    for (;;) {
        const ssize_t size = ::flistxattr(old_fd, nullptr, 0);
        if (size < 0) return errno == ENOTSUP;
        names.resize(static_cast<std::size_t>(size));
        const ssize_t got = ::flistxattr(old_fd, names.data(), names.size());
        if (got >= 0) {
            names.resize(static_cast<std::size_t>(got));
            break;
        }
        if (errno != ERANGE) return false;
    }
    std::vector<char> value;
    for (std::size_t at = 0; at < names.size(); at += std::strlen(names.data() + at) + 1) {
        const char* name = names.data() + at;
        if (std::strcmp(name, access_acl) == 0 || std::strcmp(name, "security.capability") == 0) continue;
        if (!read_attribute(old_fd, name, value)) {
            if (errno == EPERM || errno == EACCES || errno == ENODATA) continue;  // not this user's to read
            return false;
        }
        if (::fsetxattr(fd, name, value.data(), value.size(), 0) != 0 && errno != EPERM && errno != EACCES &&
            errno != ENOTSUP)
            return false;
    }
    return true;
}

// Gives the file open as `fd` the access ACL of `old_fd`'s file, or none
// where that has none (the folder's default ACL may have given it one).
bool copy_access_acl(int fd, int old_fd)
{
    std::vector<char> acl;
    if (read_attribute(old_fd, access_acl, acl)) return ::fsetxattr(fd, access_acl, acl.data(), acl.size(), 0) == 0;
    if (errno != ENODATA && errno != ENOTSUP) return false;
    return ::fremovexattr(fd, access_acl) == 0 || errno == ENODATA || errno == ENOTSUP;
}

// What giving a replacement the old file's attributes came to.
enum class Carried {
    all,
    owner_lost,  // the old owner or group cannot be given: replacing would change them
    failed,
};

// Gives the replacement open as `fd` what the old file had and a write
// would keep: its owner and group, its extended attributes, its access ACL
// and its permission bits (the set-id bits as a write leaves them). The ACL
// goes before the bits: setting it also sets the group bits, which for a
// file with an ACL are its mask.
Carried carry_over(int fd, int old_fd, const struct stat& old)
{
    struct stat now {};
    if (::fstat(fd, &now) != 0) return Carried::failed;
    if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) && ::fchown(fd, old.st_uid, old.st_gid) != 0)
        return Carried::owner_lost;
    // Setting a user attribute needs write permission, which the file made
    // with none lacks; its owner alone gets it until the final bits.
    if (::fchmod(fd, S_IRUSR | S_IWUSR) != 0 || !copy_extended_attributes(fd, old_fd) || !copy_access_acl(fd, old_fd))
        return Carried::failed;
    return ::fchmod(fd, mode_after_write(old.st_mode)) == 0 ? Carried::all : Carried::failed;
}

// Anything that is not a regular file takes the bytes as they come.
int write_through(UniqueFd& fd, std::span<const unsigned char> contents)
{
    return write_all(fd.get(), contents) && fd.close() ? ok : destination_unwritable;
}

// Whether `length` more bytes at `offset` of the file open as `fd` stay
// within the file-size limit and have their space reserved on the disk.
// Where the file system cannot reserve space, `reservable_only` decides.
bool room_for(int fd, off_t offset, off_t length, bool reservable_only)
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        static_cast<rlim_t>(offset + length) > limit.rlim_cur)
        return false;
    int reserved = 0;
    do reserved = ::fallocate(fd, FALLOC_FL_KEEP_SIZE, offset, length);
    while (reserved != 0 && errno == EINTR);
    return reserved == 0 || (!reservable_only && errno == EOPNOTSUPP);
}

// Rewrites the regular file open as `fd` from its first byte. Whatever can
// be foreseen (the file-size limit, space for the new length) is checked
// before the first old byte changes, so that such a failure leaves the file
// as it was; only an I/O error or SIGKILL during the write itself can leave
// it half old, half new.
int rewrite_in_place(UniqueFd& fd, std::span<const unsigned char> contents)
{
    const auto length = static_cast<off_t>(contents.size());
    // A file system that cannot reserve space gives no such promise: refused.
    if (!room_for(fd.get(), 0, length, true)) return destination_unwritable;

    // Two rewrites of one file never interleave. Where the file system has
    // no locks, the rewrite goes ahead as before.
    while (::flock(fd.get(), LOCK_EX) != 0 && errno == EINTR) {}
    BlockedSignals quiet;
    if (!write_all_at(fd.get(), contents, 0) || ::ftruncate(fd.get(), length) != 0 || flush_data(fd.get()) != 0)
        return destination_unwritable;
    // Whole and on the disk: a failing close changes nothing of that.
    fd.close();
    return ok;
}

// Writes into a regular file that this process already has open, at the
// descriptor's offset (its end where it appends), as any program writing to
// its standard output does. The file-size limit and space for the new bytes
// are checked first, so that such a failure adds nothing; where nothing can
// be reserved the bytes go as a program's output goes.
int write_at_offset(UniqueFd& fd, std::span<const unsigned char> contents)
{
    const int mode = ::fcntl(fd.get(), F_GETFL);
    const off_t offset =
        mode >= 0 && (mode & O_APPEND) != 0 ? ::lseek(fd.get(), 0, SEEK_END) : ::lseek(fd.get(), 0, SEEK_CUR);
    if (mode < 0 || offset < 0 || !room_for(fd.get(), offset, static_cast<off_t>(contents.size()), false))
        return destination_unwritable;
    return write_all(fd.get(), contents) && flush_data(fd.get()) == 0 ? ok : destination_unwritable;
}

// Replaces the regular file open as `fd` (status `old`) by a complete new
// one under the same name; rewrites it in place where no file can be
// renamed over it.
int replace_regular(UniqueFd& fd, const struct stat& old, std::span<const unsigned char> contents)
{
    Location where;
    if (!locate(fd.get(), where)) return rewrite_in_place(fd, contents);
    Replacement next(where.folder.get());
    // No permission at all until it has the old file's.
    if (const int error = next.create(0); error != 0)
        return no_rename_here(error) ? rewrite_in_place(fd, contents) : destination_unwritable;
    if (!write_all(next.fd(), contents)) return destination_unwritable;
    switch (carry_over(next.fd(), fd.get(), old)) {
    case Carried::all: break;
    // A rewrite keeps the file, and with it its owner and group.
    case Carried::owner_lost: return rewrite_in_place(fd, contents);
    case Carried::failed: return destination_unwritable;
    }
    const int error = next.replace(where.name, old);
    if (error == 0) return ok;
    if (error == ESTALE) return start_over;
    return no_rename_here(error) ? rewrite_in_place(fd, contents) : destination_unwritable;
}

int write_existing(UniqueFd& fd, bool through_descriptor, const struct stat& source,
                   std::span<const unsigned char> contents)
{
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0) return destination_unopenable;
    if (!through_descriptor && sticky_folder_refuses(fd.get(), status)) return destination_unopenable;
    if (!S_ISREG(status.st_mode)) return write_through(fd, contents);
    // Checked before anything is written, which would lose the source.
    if (is_same_file(status, source)) return same_file;
    if (through_descriptor) return write_at_offset(fd, contents);
    return replace_regular(fd, status, contents);
}

// Removes the file that `fd` opened, which this conversion has just created
// through a link, if its name still leads to it and it is still empty.
void remove_created(int fd)
{
    Location where;
    struct stat named {};
    struct stat opened {};
    if (!locate(fd, where) || ::fstatat(where.folder.get(), where.name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0)
        return;
    const bool same = ::fstat(fd, &opened) != 0 || is_same_file(opened, named);
    if (same && S_ISREG(named.st_mode) && named.st_size == 0) ::unlinkat(where.folder.get(), where.name.c_str(), 0);
}

// A symbolic link whose target does not exist yet: the kernel follows it,
// with its link protection, and creates the target, which is then replaced
// as any existing file is, or removed again if that fails.
int create_through_link(const char* path, const struct stat& source, std::span<const unsigned char> contents)
{
    BlockedSignals quiet;  // an empty target must not be left behind
    UniqueFd fd(::open(path, O_WRONLY | O_CREAT | O_NOCTTY | O_CLOEXEC, 0666));
    if (!fd) return destination_unopenable;
    struct stat made {};
    int result = ok;
    if (::fstat(fd.get(), &made) != 0)
        result = destination_unopenable;
    else if (!S_ISREG(made.st_mode))
        return write_through(fd, contents);
    else if (made.st_size != 0)
        // The target appeared meanwhile: an existing file like any other.
        return is_same_file(made, source) ? same_file : replace_regular(fd, made, contents);
    else
        result = replace_regular(fd, made, contents);
    if (result != ok && fd) remove_created(fd.get());
    return result;
}

// Writes a new file at `path`, a name that did not exist when it was
// looked up. Sets `taken` when a file of that name appeared meanwhile.
int create_new(const char* path, const struct stat& source, std::span<const unsigned char> contents, bool& taken)
{
    const auto [folder_path, name] = split_path(path);
    UniqueFd folder(::open(folder_path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folder) return destination_unopenable;
    Replacement fresh(folder.get());
    if (fresh.create(0666) != 0) return destination_unopenable;
    if (!write_all(fresh.fd(), contents)) return destination_unwritable;
    const int error = fresh.link_as(name);
    if (error == 0) return ok;
    if (error != EEXIST) return no_rename_here(error) ? destination_unopenable : destination_unwritable;

    struct stat there {};
    if (::fstatat(folder.get(), name.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(there.st_mode))
        return create_through_link(path, source, contents);
    taken = true;
    return destination_unopenable;
}

// The kernel refused to open an existing destination (permission, link
// protection, a loop, a folder). Naming the source itself still says so.
int refusal(const char* path, const struct stat& source)
{
    struct stat named {};
    if (::stat(path, &named) == 0 && S_ISREG(named.st_mode) && is_same_file(named, source)) return same_file;
    return destination_unopenable;
}

}  // namespace

int read_source(const char* path, std::span<unsigned char> buffer, std::size_t& size, struct stat& identity)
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

int write_database_file(const char* path, const struct stat& source, std::span<const unsigned char> contents)
{
    const std::size_t length = std::strlen(path);
    if (length == 0 || path[length - 1] == '/') return destination_unopenable;

    IgnoredFileSizeSignal no_signal_on_size_limit;
    // A name that appears between looking and creating, or that becomes
    // another file before the rename, is looked at again.
    int result = destination_unopenable;
    for (int attempt = 0; attempt < max_attempts; ++attempt) {
        bool through_descriptor = false;
        UniqueFd fd = open_existing(path, through_descriptor);
        if (fd) {
            result = write_existing(fd, through_descriptor, source, contents);
            if (result != start_over) return result;
            continue;
        }
        if (errno != ENOENT) return refusal(path, source);
        bool taken = false;
        result = create_new(path, source, contents, taken);
        if (!taken && result != start_over) return result;
    }
    return result == start_over ? destination_unwritable : destination_unopenable;
}

}  // namespace kabo
