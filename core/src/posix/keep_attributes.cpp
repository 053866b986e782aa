// SPDX-License-Identifier: MIT
#include "keep_attributes.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace kabo {
namespace {

constexpr char access_acl[] = "system.posix_acl_access";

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

// Reads the extended attributes of the file open as `old_fd` that a write
// would leave on it and that this process may read (user attributes above
// all). The access ACL is read on its own; file capabilities go, as every
// write takes them away.
bool read_extended_attributes(int old_fd, std::vector<std::pair<std::string, std::vector<char>>>& extended)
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
        extended.emplace_back(name, value);
    }
    return true;
}

// Gives the file open as `fd` the extended attributes read from the old
// one, those it may set.
bool give_extended_attributes(int fd, const std::vector<std::pair<std::string, std::vector<char>>>& extended)
{
    for (const auto& [name, value] : extended)
        if (::fsetxattr(fd, name.c_str(), value.data(), value.size(), 0) != 0 && errno != EPERM && errno != EACCES &&
            errno != ENOTSUP)
            return false;
    return true;
}

// The access ACL of the file open as `old_fd`: none where it has none.
bool read_access_acl(int old_fd, std::optional<std::vector<char>>& acl)
{
    std::vector<char> value;
    if (read_attribute(old_fd, access_acl, value)) {
        acl = std::move(value);
        return true;
    }
    acl.reset();
    return errno == ENODATA || errno == ENOTSUP;
}

// Gives the file open as `fd` the old file's access ACL, or none where that
// had none (the folder's default ACL may have given it one).
bool give_access_acl(int fd, const std::optional<std::vector<char>>& acl)
{
    if (acl) return ::fsetxattr(fd, access_acl, acl->data(), acl->size(), 0) == 0;
    return ::fremovexattr(fd, access_acl) == 0 || errno == ENODATA || errno == ENOTSUP;
}

// Whether an error of fchmod says that the file system has no modes of its
// own to set (FUSE without chmod: ENOSYS; others ENOTSUP, or EPERM for the
// owner of the file, as the replacement's maker is).
bool no_modes_here(int error) { return error == ENOSYS || error == ENOTSUP || error == EPERM; }

// Gives the file open as `fd` the permission bits `mode`. Where the file
// system has no modes to set, all its files show the same bits: that is a
// success where they are the bits asked for (as cp accepts it), and a
// failure otherwise.
bool set_mode(int fd, mode_t mode)
{
    if (::fchmod(fd, mode) == 0) return true;
    if (!no_modes_here(errno)) return false;
    struct stat now {};
    return ::fstat(fd, &now) == 0 && (now.st_mode & 07777) == mode;
}

}  // namespace

KeptAttributes attributes_of(int old_fd, const struct stat& old)
{
    KeptAttributes kept;
    kept.owner = old.st_uid;
    kept.group = old.st_gid;
    kept.mode = mode_after_write(old.st_mode);
    kept.known = read_extended_attributes(old_fd, kept.extended) && read_access_acl(old_fd, kept.access_acl);
    return kept;
}

Outcome give_attributes(int fd, const KeptAttributes& kept)
{
    if (!kept.known) return ok;  // a file that replaces none keeps what it was made with
    struct stat now {};
    if (::fstat(fd, &now) != 0) return destination_unwritable;
    if ((now.st_uid != kept.owner || now.st_gid != kept.group) && ::fchown(fd, kept.owner, kept.group) != 0)
        return Outcome::rewrite();
    // Setting a user attribute needs write permission, which the file,
    // made with none, lacks: its owner gets it until the final bits are set
    // (where the file system has modes).
    if ((::fchmod(fd, S_IRUSR | S_IWUSR) != 0 && !no_modes_here(errno)) ||
        !give_extended_attributes(fd, kept.extended) || !give_access_acl(fd, kept.access_acl))
        return destination_unwritable;
    return set_mode(fd, kept.mode) ? ok : destination_unwritable;
}

}  // namespace kabo
