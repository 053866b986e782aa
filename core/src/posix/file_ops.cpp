// SPDX-License-Identifier: MIT
#include "file_ops.h"

#include <unistd.h>

#include <cerrno>

namespace kabo {

// Cuts paths by their text alone, and repeats write, pwrite and fdatasync when a signal interrupts
// them.
FolderAndName split_path(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return {".", path};
    // The root keeps its slash: "/a" gives "/" and "a", where substr(0, 0) would leave the folder
    // empty.
    return {slash == 0 ? std::string("/") : path.substr(0, slash), path.substr(slash + 1)};
}

bool write_all(int fd, std::span<const unsigned char> bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        // A short write is no failure: 4096 of 10000 bytes taken leaves 5904 for the next round.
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
        // pwrite does not move the descriptor's own offset, so the next position is counted here.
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

}  // namespace kabo
