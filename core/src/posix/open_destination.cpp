// SPDX-License-Identifier: MIT
#include "open_destination.h"

#include <fcntl.h>
#include <limits.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "file_ops.h"
#include "location.h"
#include "proc_fd.h"

namespace kabo {
namespace {

bool is_number(const std::string& text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos && text.size() < 10;
}

bool on_process_root(int folder)
{
    constexpr ino_t proc_root_inode = 1;  // the root of every mount of the process file system
    struct stat status {};
    return ::fstat(folder, &status) == 0 && status.st_ino == proc_root_inode;
}

enum class Answer { no, yes, unknown };

// This process's descriptor folders as the kernel resolves /proc/self (in
// a PID namespace that sees its parent's /proc, getpid() names another
// process), held open while a path is followed, so that each comparison
// meets the very same folders; `found` says whether they are /proc's own.
struct OwnFolders {
    UniqueFd fds{::open("/proc/self/fd", O_PATH | O_DIRECTORY | O_CLOEXEC)};
    UniqueFd tasks{::open("/proc/self/task", O_PATH | O_DIRECTORY | O_CLOEXEC)};
    Answer found = !fds || !tasks ? (errno == ENOENT ? Answer::no : Answer::unknown) : on_proc();

private:
    Answer on_proc() const
    {
        const ProcessFileSystem kind = process_file_system(fds.get());
        return kind == ProcessFileSystem::unknown ? Answer::unknown
                                                  : (kind == ProcessFileSystem::yes ? Answer::yes : Answer::no);
    }
};

// Whether `folder`, a folder of /proc, is this process's descriptor folder:
// PID/fd, or PID/task/TID/fd of any of its threads, which share it.
Answer is_own_descriptor_folder(int folder, const OwnFolders& own)
{
    struct stat here {};
    struct stat mine {};
    if (::fstat(folder, &here) != 0 || ::fstat(own.fds.get(), &mine) != 0) return Answer::unknown;
    if (is_same_file(here, mine)) return Answer::yes;
    const UniqueFd tasks(::openat(folder, "../..", O_PATH | O_DIRECTORY | O_CLOEXEC));
    struct stat their_tasks {};
    struct stat my_tasks {};
    if (!tasks || ::fstat(tasks.get(), &their_tasks) != 0 || ::fstat(own.tasks.get(), &my_tasks) != 0)
        return Answer::unknown;
    return is_same_file(their_tasks, my_tasks) ? Answer::yes : Answer::no;
}

// Which file `path` names, where a magic link of /proc lies on its way (or
// the kernel cannot say whether one does): one of this process's own
// descriptors (/dev/stdout, /dev/fd/3, /proc/self/fd/3, /proc/thread-self/fd/3,
// or a link to one of those), any other file (through /proc/self/cwd,
// /proc/PID/root, another process's descriptor...), no file yet, or
// undecided. The links are read only to tell which it is; nothing is opened
// through them. Folders are told by what they are (their identity against
// this process's own), not by their names. What cannot be told (a failed
// statfs, readlink or stat on the way) is undecided, never taken for an
// ordinary folder or file: following a descriptor's link as if it were a
// symbolic one would replace the file that descriptor has open.
struct Named {
    enum Kind { other_file, own_descriptor, missing, undecided } kind;
    int fd = -1;
};

Named named_file(const char* path)
{
    const OwnFolders own;
    std::string current = path;
    for (int hops = 0; hops < 40; ++hops) {
        const FolderAndName step = split_path(current);
        const UniqueFd folder(::open(step.folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!folder) return {errno == ENOENT || errno == ENOTDIR ? Named::missing : Named::undecided};
        const ProcessFileSystem kind = process_file_system(folder.get());
        if (kind == ProcessFileSystem::unknown) return {Named::undecided};
        const bool on_proc = kind == ProcessFileSystem::yes;
        if (on_proc && own.found != Answer::yes) return {Named::undecided};
        if (on_proc && is_number(step.name)) {
            const Answer mine = is_own_descriptor_folder(folder.get(), own);
            if (mine == Answer::unknown) return {Named::undecided};
            if (mine == Answer::yes) return {Named::own_descriptor, std::stoi(step.name)};
        }
        char target[PATH_MAX];
        const ssize_t length = ::readlinkat(folder.get(), step.name.c_str(), target, sizeof target);
        if (length < 0 && errno == EINVAL) {
            // EINVAL: the kernel says the file is no link. Believed only
            // where the file's own status agrees.
            struct stat status {};
            if (::fstatat(folder.get(), step.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
                !S_ISLNK(status.st_mode))
                return {Named::other_file};
            return {Named::undecided};
        }
        if (length < 0) return {errno == ENOENT ? Named::missing : Named::undecided};
        if (static_cast<std::size_t>(length) >= sizeof target) return {Named::undecided};
        // Every link of /proc below its root (self, thread-self, mounts) is
        // a magic one, which leads to its file without a name on the way.
        if (on_proc && !on_process_root(folder.get())) return {Named::other_file};
        const std::string link(target, static_cast<std::size_t>(length));
        // Relative to the link's folder, as the kernel reads it.
        current = link[0] == '/' ? link : step.folder + "/" + link;
    }
    return {Named::undecided};
}

// A FIFO without a reader at `path`: whether opening it may wait for one,
// as "> path" would, or the kernel would refuse it at once. `resolve` as
// for the open itself.
bool fifo_may_wait(const char* path, std::uint64_t resolve)
{
    open_how how{};
    how.flags = O_PATH | O_CLOEXEC;
    how.resolve = resolve;
    const long found =
        resolve != 0 ? ::syscall(SYS_openat2, AT_FDCWD, path, &how, sizeof how) : ::open(path, O_PATH | O_CLOEXEC);
    if (found < 0) return false;
    const UniqueFd fd(static_cast<int>(found));
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0 || !S_ISFIFO(status.st_mode)) {
        errno = ENXIO;  // a socket, or a device without its hardware
        return false;
    }
    if (sticky_folder_refuses(fd.get(), path, status)) {
        errno = EACCES;
        return false;
    }
    return true;
}

// Opens `path` for writing, not blocking: a FIFO without a reader must first
// be checked for the protection of sticky folders, which the kernel would
// apply to "> path"; then opened again, waiting for a reader as "> path"
// waits. `resolve` is openat2's (0: a plain open).
UniqueFd open_writable(const char* path, std::uint64_t resolve)
{
    constexpr int flags = O_WRONLY | O_NOCTTY | O_CLOEXEC;
    open_how how{};
    how.flags = flags | O_NONBLOCK;
    how.resolve = resolve;
    const auto open_with = [&] {
        return resolve != 0 ? ::syscall(SYS_openat2, AT_FDCWD, path, &how, sizeof how)
                            : static_cast<long>(::open(path, static_cast<int>(how.flags)));
    };
    long fd = open_with();
    if (fd < 0 && errno == ENXIO) {
        if (!fifo_may_wait(path, resolve)) return UniqueFd();
        how.flags = flags;
        fd = open_with();
    }
    if (fd < 0) return UniqueFd();
    UniqueFd opened(static_cast<int>(fd));
    const int mode = ::fcntl(opened.get(), F_GETFL);
    if (mode < 0 || ::fcntl(opened.get(), F_SETFL, mode & ~O_NONBLOCK) != 0) return UniqueFd();
    return opened;
}

// This process's descriptor `own`, for writing where it stands.
UniqueFd own_descriptor(int own)
{
    const int mode = ::fcntl(own, F_GETFL);
    if (mode < 0) return UniqueFd();
    if ((mode & O_ACCMODE) == O_RDONLY) {
        errno = EBADF;
        return UniqueFd();
    }
    return UniqueFd(::fcntl(own, F_DUPFD_CLOEXEC, 0));
}

}  // namespace

UniqueFd open_existing(const char* path, bool& through_descriptor)
{
    through_descriptor = false;
    // Most paths have no magic link of /proc on their way: an ordinary file.
    UniqueFd fd = open_writable(path, RESOLVE_NO_MAGICLINKS);
    if (fd) return fd;
    // ELOOP is a magic link (or a real loop, which the plain open refuses
    // again); the others say that the kernel has no openat2 (older kernels,
    // or a sandbox that refuses it).
    if (errno != ELOOP && errno != ENOSYS && errno != EPERM && errno != EINVAL && errno != E2BIG) return fd;
    // Which file that is, before anything is opened: opening the file
    // behind a descriptor of this process again, let alone replacing it,
    // would lose what was written there before ("... /dev/stdout >> archive").
    const Named named = named_file(path);
    switch (named.kind) {
    case Named::own_descriptor:
        // The very open file, with its offset and append mode, as a program
        // writing there would use it.
        through_descriptor = true;
        return own_descriptor(named.fd);
    case Named::other_file: return open_writable(path, 0);
    case Named::missing: errno = ENOENT; break;
    case Named::undecided: errno = EIO; break;
    }
    return UniqueFd();
}

}  // namespace kabo
