// SPDX-License-Identifier: MIT
#include "replace_existing.h"

#include <fcntl.h>

#include <cerrno>
#include <string>

#include "file_ops.h"
#include "kabo/result.h"
#include "keep_attributes.h"
#include "location.h"
#include "replacement.h"
#include "write_in_place.h"

namespace kabo {

namespace {

// How a replacement ended short of its commit.
enum class Fallback { none, rewrite, failed, start_over };

// Replaces the file by a new one in `where`; on the way out the temporary
// file is gone and the signals it held are let through again.
Fallback try_replacement(const UniqueFd& fd, const Location& where, const std::string& stored,
                         const struct stat& old, std::span<const unsigned char> contents)
{
    Replacement next(where.folder.get());
    // No permission at all until it has the old file's.
    if (const int error = next.create(0); error != 0)
        return no_rename_here(error) ? Fallback::rewrite : Fallback::failed;
    if (!next.write(contents)) return Fallback::failed;
    switch (carry_over(next.fd(), fd.get(), old)) {
    case Carried::all: break;
    // A rewrite keeps the file, and with it its owner and group.
    case Carried::owner_lost: return Fallback::rewrite;
    case Carried::failed: return Fallback::failed;
    }
    const int error = next.replace(where.name, old, stored);
    if (error == 0) return Fallback::none;
    if (error == ESTALE) return Fallback::start_over;
    // A file system that refuses to rename over a file (Debian 13's fusefat)
    // says so with EEXIST, which means nothing else for a file's name.
    if (error == EEXIST) return Fallback::rewrite;
    return no_rename_here(error) ? Fallback::rewrite : Fallback::failed;
}

// The old file open for writing under the spelling that the folder holds,
// where the name was given in another case, and so held while the new one
// is renamed onto it: exfat-fuse ends (and takes the medium with it) where
// a file is renamed onto while it is open under another spelling, and
// Debian 13's fusefat renames over a file only while it is open under the
// name renamed onto. Reopened, not closed: the rewrite that may follow
// needs it. False where the stored name is no longer that file.
bool hold_by_stored_spelling(UniqueFd& fd, const Location& where, const std::string& stored, const struct stat& old)
{
    UniqueFd held(::openat(where.folder.get(), stored.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
    struct stat now {};
    if (!held || ::fstat(held.get(), &now) != 0 || !is_same_file_by_spelling(now, old)) return false;
    fd = std::move(held);
    return true;
}

}  // namespace

int replace_regular(UniqueFd& fd, const char* path, const struct stat& old, std::span<const unsigned char> contents,
                    bool may_wait)
{
    Location where;
    // Where the file cannot be found, the rewrite checks the name itself
    // once it holds the lock.
    if (!locate(fd.get(), path, where)) return rewrite_in_place(fd, path, contents, may_wait);
    // Renamed or removed since it was opened: start over with what the name
    // leads to now.
    if (!still_named(path, fd.get())) return start_over;
    const std::string stored = stored_spelling(where.folder.get(), where.name);
    if (stored != where.name && !hold_by_stored_spelling(fd, where, stored, old)) return start_over;
    switch (try_replacement(fd, where, stored, old, contents)) {
    case Fallback::none: return ok;
    case Fallback::rewrite: return rewrite_in_place(fd, path, contents, may_wait);
    case Fallback::failed: return destination_unwritable;
    case Fallback::start_over: return start_over;
    }
    return destination_unwritable;
}

int write_existing(UniqueFd& fd, const char* path, bool through_descriptor, const struct stat& source,
                   std::span<const unsigned char> contents)
{
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0) return destination_unopenable;
    if (!through_descriptor && sticky_folder_refuses(fd.get(), path, status)) return destination_unopenable;
    if (!S_ISREG(status.st_mode)) return write_through(fd, contents);
    // Checked before anything is written, which would lose the source.
    if (is_same_file(status, source)) return same_file;
    if (through_descriptor) return write_at_offset(fd, contents);
    return replace_regular(fd, path, status, contents);
}

}  // namespace kabo
