// SPDX-License-Identifier: MIT
#include "file_ops.h"

#include <unistd.h>

#include <cerrno>

namespace kabo {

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

int flush_data(int fd)
{
    int result = 0;
    do result = ::fdatasync(fd);
    while (result != 0 && errno == EINTR);
    return result == 0 ? 0 : errno;
}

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

bool rename_unsupported(int error) { return error == ENOSYS || error == EOPNOTSUPP; }

}  // namespace kabo
