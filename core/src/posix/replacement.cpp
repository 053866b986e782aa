// SPDX-License-Identifier: MIT
#include "replacement.h"

#include <fcntl.h>
#include <stdio.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "file_ops.h"
#include "kabo/result.h"
#include "location.h"
#include "proc_fd.h"

namespace kabo {
namespace {

constexpr int max_name_attempts = 100;

std::string random_temporary_name()
{
    static constexpr char digits[] = "abcdefghijklmnopqrstuvwxyz012345";
    static std::uint64_t counter = 0;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::uint64_t mix = (static_cast<std::uint64_t>(now.tv_nsec) << 20) ^ static_cast<std::uint64_t>(now.tv_sec) ^
                        (++counter * 0x9E3779B97F4A7C15u);
    std::string name = ".kabo-new-00000000";
    for (std::size_t i = name.size() - 8; i < name.size(); ++i) {
        name[i] = digits[mix & 31u];
        mix >>= 5;
    }
    return name;
}

// Storage that has no rename at all: some FUSE file systems, phones'
// storage.
bool rename_unsupported(int error) { return error == ENOSYS || error == EOPNOTSUPP; }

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
    default: return rename_unsupported(error);
    }
}

// Gives the unnamed file open as `fd` the name `name` in `folder`.
int link_unnamed(int fd, int folder, const char* name)
{
    DescriptorPath self;
    if (descriptor_path(fd, self)) {
        if (::linkat(AT_FDCWD, self.data(), folder, name, AT_SYMLINK_FOLLOW) == 0) return 0;
        if (errno != ENOENT) return errno;
    }
    // Without /proc only a caller allowed to link any descriptor gets here.
    return ::linkat(fd, "", folder, name, AT_EMPTY_PATH) == 0 ? 0 : errno;
}

}  // namespace

void flush_folder(int folder)
{
    // The folder was opened only as a place (O_PATH); syncing needs it open.
    const UniqueFd readable(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // A folder this user may not read cannot be flushed by this user; the
    // kernel writes its entries in its own time.
    if (!readable) return;
    // A failed flush is not reported: the rename is done, so the new file
    // already holds the name, and reporting a failure now would tell the
    // user that the old file is still there when it is not.
    while (::fsync(readable.get()) != 0 && errno == EINTR) {}
}

Replacement::~Replacement() { remove_temporary_name(); }

Outcome Replacement::create(mode_t mode)
{
    fd_ = UniqueFd(::openat(folder_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
    int error = fd_ ? 0 : errno;
    // Kernels without O_TMPFILE see a folder opened for writing (EISDIR).
    if (error == EOPNOTSUPP || error == EISDIR || error == EINVAL) error = make_named(mode);
    if (error == 0) return ok;
    return no_rename_here(error) ? Outcome::rewrite() : destination_unopenable;
}

int Replacement::make_named(mode_t mode)
{
    quiet_.emplace();
    for (int attempt = 0; attempt < max_name_attempts; ++attempt) {
        std::string candidate = random_temporary_name();
        fd_ = UniqueFd(::openat(folder_, candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, mode));
        if (fd_) {
            temporary_name_ = std::move(candidate);
            return 0;
        }
        if (errno != EEXIST) return errno;
    }
    return EEXIST;
}

int Replacement::give_temporary_name()
{
    if (!temporary_name_.empty()) return 0;
    quiet_.emplace();
    for (int attempt = 0; attempt < max_name_attempts; ++attempt) {
        std::string candidate = random_temporary_name();
        const int error = link_unnamed(fd_.get(), folder_, candidate.c_str());
        if (error == 0) {
            temporary_name_ = std::move(candidate);
            return 0;
        }
        if (error != EEXIST) return error;
    }
    return EEXIST;
}

void Replacement::remove_temporary_name()
{
    // Closed first: FUSE's high-level layer turns the removal of a file that
    // is still open into a hidden rename, which a full medium refuses.
    if (fd_) fd_.close();
    if (!temporary_name_.empty()) ::unlinkat(folder_, temporary_name_.c_str(), 0);
    temporary_name_.clear();
}

int Replacement::settle_rename(int error)
{
    if (error != 0) {
        remove_temporary_name();
        return error;
    }
    temporary_name_.clear();
    flush_folder(folder_);
    return 0;
}

Outcome Replacement::write(std::span<const unsigned char> contents, const KeptAttributes& kept)
{
    if (!write_all(fd_.get(), contents)) return destination_unwritable;
    return give_attributes(fd_.get(), kept);
}

Outcome Replacement::replace(const std::string& name, const struct stat& expected, const std::string& stored_name)
{
    int error = flush_data(fd_.get());
    if (error == 0) error = give_temporary_name();
    if (error == 0 && !fd_.close()) error = errno;
    if (error == 0) {
        struct stat now {};
        if (::fstatat(folder_, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 || !is_same_file(now, expected)) {
            settle_rename(ESTALE);
            return Outcome::start_over();
        }
    }
    if (error == 0 && ::renameat(folder_, temporary_name_.c_str(), folder_, stored_name.c_str()) != 0) error = errno;
    if (settle_rename(error) == 0) return ok;
    // A file system that refuses to rename over a file (Debian 13's fusefat)
    // says so with EEXIST, which means nothing else for a file's name.
    return error == EEXIST || no_rename_here(error) ? Outcome::rewrite() : destination_unwritable;
}

Outcome Replacement::link_as(const std::string& name)
{
    int error = flush_data(fd_.get());
    if (error == 0 && temporary_name_.empty()) {
        error = link_unnamed(fd_.get(), folder_, name.c_str());
        if (error == 0) {
            // The data is on the disk already: a failing close loses nothing.
            fd_.close();
            flush_folder(folder_);
        }
    }
    else if (error == 0) {
        if (!fd_.close()) error = errno;
        if (error == 0 && ::renameat2(folder_, temporary_name_.c_str(), folder_, name.c_str(), RENAME_NOREPLACE) != 0) {
            error = errno;
            // File systems that cannot promise not to replace: a plain
            // rename, whose answer is then the answer.
            if (error == EINVAL)
                error = ::renameat(folder_, temporary_name_.c_str(), folder_, name.c_str()) == 0 ? 0 : errno;
        }
        error = settle_rename(error);
    }
    if (error == 0) return ok;
    if (error == EEXIST) return Outcome::start_over();
    if (rename_unsupported(error)) return Outcome::rewrite();
    return no_rename_here(error) ? destination_unopenable : destination_unwritable;
}

}  // namespace kabo
