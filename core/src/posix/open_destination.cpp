// SPDX-License-Identifier: MIT
#include "open_destination.h"

#include <fcntl.h>
#include <limits.h>
#include <linux/openat2.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

#include "file_ops.h"
#include "kabo/convert.h"
#include "proc_fd.h"
#include "same_file.h"

namespace kabo {
namespace {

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

}  // namespace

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

namespace {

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

}  // namespace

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

// The kernel refused to open an existing destination (permission, link
// protection, a loop, a folder). Naming the source itself still says so.
int refusal(const char* path, const struct stat& source)
{
    struct stat named {};
    if (::stat(path, &named) == 0 && S_ISREG(named.st_mode) && is_same_file(named, source)) return same_file;
    return destination_unopenable;
}

}  // namespace kabo
