// SPDX-License-Identifier: MIT
#include "location.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <strings.h>
#include <unistd.h>

#include <memory>

#include "file_ops.h"
#include "kabo/result.h"
#include "proc_fd.h"

namespace kabo {
namespace {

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

// `name` with the case of every ASCII letter swapped.
std::string swapped_case(const std::string& name)
{
    std::string swapped = name;
    for (char& c : swapped) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        else if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return swapped;
}

}  // namespace

bool locate(int fd, const char* path, Location& where)
{
    DescriptorPath self;
    char found_path[PATH_MAX];
    if (descriptor_path(fd, self)) {
        const ssize_t length = ::readlink(self.data(), found_path, sizeof found_path);
        if (length <= 0 || static_cast<std::size_t>(length) >= sizeof found_path || found_path[0] != '/') return false;
        found_path[length] = '\0';
    }
    else if (::realpath(path, found_path) == nullptr) {
        return false;
    }
    FolderAndName found = split_path(found_path);
    where.name = std::move(found.name);
    where.folder = UniqueFd(::open(found.folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    // What the name says is believed only where it names the very file.
    struct stat named {};
    struct stat opened {};
    return where.folder && ::fstatat(where.folder.get(), where.name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           ::fstat(fd, &opened) == 0 && is_same_file(named, opened);
}

// The folder is listed only where the swapped spelling finds a file too.
// There, a name that the listing does not hold exactly is another spelling
// of a stored name. File numbers cannot tell: a FUSE file system may number
// one file anew under each spelling.
std::string stored_spelling(int folder, const std::string& name)
{
    const std::string swapped = swapped_case(name);
    struct stat twin {};
    if (swapped == name || ::fstatat(folder, swapped.c_str(), &twin, AT_SYMLINK_NOFOLLOW) != 0) return name;
    const int listed = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listed < 0) return name;
    const std::unique_ptr<DIR, int (*)(DIR*)> entries(::fdopendir(listed), ::closedir);
    if (!entries) {
        ::close(listed);
        return name;
    }
    std::string stored;
    while (const dirent* entry = ::readdir(entries.get())) {
        if (entry->d_name == name) return name;  // held as given
        if (stored.empty() && ::strcasecmp(entry->d_name, name.c_str()) == 0) stored = entry->d_name;
    }
    return stored.empty() ? name : stored;
}

bool still_named(const char* path, int fd)
{
    struct stat named {};
    struct stat opened {};
    return ::stat(path, &named) == 0 && ::fstat(fd, &opened) == 0 && opened.st_nlink > 0 && is_same_file(named, opened);
}

// Whether the kernel would refuse "> path" for the regular file or FIFO open
// as `fd`: in a sticky folder, a file that belongs neither to this user nor
// to the folder's owner, where the folder is writable for all (or for its
// group, at level 2). The kernel applies that only to opens that may create
// a file, which a replacement does not make; so it is asked here.
bool sticky_folder_refuses(int fd, const char* path, const struct stat& file)
{
    if ((!S_ISREG(file.st_mode) && !S_ISFIFO(file.st_mode)) || file.st_uid == ::geteuid()) return false;
    Location where;
    struct stat folder {};
    if (!locate(fd, path, where) || ::fstat(where.folder.get(), &folder) != 0) return true;
    if ((folder.st_mode & S_ISVTX) == 0 || folder.st_uid == file.st_uid) return false;
    const int level = protection_level(file);
    return level >= 1 && ((folder.st_mode & S_IWOTH) != 0 || (level >= 2 && (folder.st_mode & S_IWGRP) != 0));
}

int refusal(const char* path, const struct stat& source)
{
    struct stat named {};
    if (::stat(path, &named) == 0 && S_ISREG(named.st_mode) && is_same_file(named, source)) return same_file;
    return destination_unopenable;
}

}  // namespace kabo
