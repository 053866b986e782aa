// SPDX-License-Identifier: MIT
// Opening the destination as a shell's "> path" opens it: the kernel follows
// links with its link protection, a FIFO waits for a reader, the protection
// of sticky folders is applied as the kernel applies it, and a descriptor of
// this process named through /proc is that very open file.
#pragma once

#include <sys/stat.h>

#include <string>

#include "unique_fd.h"

namespace kabo {

// Opens an existing destination for writing, without creating or emptying
// it. A path through a descriptor link of /proc (as /dev/stdout is) stands
// for a file that is already open, which must be written, not replaced:
// `through_descriptor` tells that case. Sets errno where it opens nothing.
UniqueFd open_existing(const char* path, bool& through_descriptor);

// Where the file open as `fd`, opened through `path`, is: its folder and its
// name there, as the kernel's /proc tells (else as `path` leads, without a
// /proc). False where that cannot be told (an unreachable name, a name that
// is now another file).
struct Location {
    UniqueFd folder;
    std::string name;
};
bool locate(int fd, const char* path, Location& where);

// The spelling under which `folder` holds the existing `name`: the name
// itself, but in a folder that does not tell cases apart (vfat, exFAT,
// ntfs-3g, an ext4 casefold folder), where `name` may be another spelling
// of the stored one. A rename over `name` would put the given spelling in
// place; "> name" keeps the stored one, and so does a replacement renamed
// over this (ASCII letters only).
std::string stored_spelling(int folder, const std::string& name);

// Whether `path` still leads to the file open as `fd`: false once the file
// has no name left or the name is another file's.
bool still_named(const char* path, int fd);

// Whether the kernel would refuse "> path" for the regular file or FIFO open
// as `fd` (status `file`) in its sticky folder. Where the folder cannot be
// found, as the strictest setting would for any folder: another user's file
// is refused.
bool sticky_folder_refuses(int fd, const char* path, const struct stat& file);

// The kernel refused to open an existing destination (permission, link
// protection, a loop, a folder): destination_unopenable, or same_file where
// the path names the source itself.
int refusal(const char* path, const struct stat& source);

}  // namespace kabo
