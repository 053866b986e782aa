// SPDX-License-Identifier: MIT
// The small file operations that every way of writing the destination uses:
// a path cut into folder and name, whole writes and a data flush.
#pragma once

#include <sys/types.h>

#include <span>
#include <string>

namespace kabo {

// A path's folder and last name, as written: "." for a bare name.
struct FolderAndName {
    std::string folder;
    std::string name;
};

FolderAndName split_path(const std::string& path);

// All of `bytes` at the descriptor's offset, or at `offset`; false on any
// failure, with errno set.
bool write_all(int fd, std::span<const unsigned char> bytes);
bool write_all_at(int fd, std::span<const unsigned char> bytes, off_t offset);

// Puts the data of the file open as `fd` on the disk, so that the name it
// has or is about to take never holds less than the whole file after a
// power cut. Returns 0 or an errno value.
int flush_data(int fd);

}  // namespace kabo
