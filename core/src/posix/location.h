// SPDX-License-Identifier: MIT
// What a destination's name leads to now: which file, in which folder,
// under which spelling, and whether the kernel would let "> path" open it.
// Asked again and again while the destination is written, since another
// program may change the name at any moment.
#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>

#include "kabo/result.h"
#include "unique_fd.h"

namespace kabo {

// Whether two file statuses describe one file.
inline bool is_same_file(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether `now`, found under another spelling of a name in a folder that
// does not tell cases apart, is still the regular file `expected`. Some
// FUSE file systems (fusefat, exfat-fuse) number a file anew under each
// spelling: what is compared is what the file is, where the number cannot
// tell.
inline bool is_same_file_by_spelling(const struct stat& now, const struct stat& expected)
{
    return is_same_file(now, expected) ||
           (S_ISREG(now.st_mode) && now.st_dev == expected.st_dev && now.st_size == expected.st_size &&
            now.st_mtim.tv_sec == expected.st_mtim.tv_sec && now.st_mtim.tv_nsec == expected.st_mtim.tv_nsec);
}

// Where an open file is: its folder and its name there.
struct Location {
    UniqueFd folder;
    std::string name;
};

// Where the file open as `fd`, opened through `path`, is, as the kernel's
// /proc tells (else as `path` leads, without a /proc); none where that
// cannot be told (an unreachable name, a name that is now another file).
std::optional<Location> locate(int fd, const char* path);

// Whether `path` still leads to the file open as `fd`: false once the file
// has no name left or the name is another file's.
bool still_named(const char* path, int fd);

// The spelling under which `folder` holds the existing `name`: the name
// itself, but in a folder that does not tell cases apart (vfat, exFAT,
// ntfs-3g, an ext4 casefold folder), where `name` may be another spelling
// of the stored one. A rename over `name` would store the given spelling,
// where "> name" keeps the stored one; a replacement renamed over the
// returned spelling keeps it too. Letters are compared as the C library's
// C.UTF-8 locale maps their case, one letter to one.
std::string stored_spelling(int folder, const std::string& name);

// Whether the kernel would refuse "> path" for the regular file or FIFO open
// as `fd` (status `file`) in its sticky folder. Where the folder cannot be
// found, as the strictest setting would for any folder: another user's file
// is refused.
bool sticky_folder_refuses(int fd, const char* path, const struct stat& file);

// The kernel refused to open an existing destination (permission, link
// protection, a loop, a folder): destination_unopenable, or same_file where
// the path names the source itself.
Result refusal(const char* path, const struct stat& source);

}  // namespace kabo
