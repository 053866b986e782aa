// SPDX-License-Identifier: MIT
#include "replace_existing.h"

#include <fcntl.h>

#include <string>

#include "file_ops.h"
#include "kabo/result.h"
#include "keep_attributes.h"
#include "location.h"
#include "replacement.h"
#include "write_in_place.h"

namespace kabo {

namespace {

// Replaces the file by a new one in `where`: done, or why not (rewrite,
// start_over, failed); on the way out the temporary file is gone and the
// signals it held are let through again.
Outcome try_replacement(const UniqueFd& fd, const Location& where, const std::string& stored, const struct stat& old,
                        std::span<const unsigned char> contents)
{
    const KeptAttributes kept = attributes_of(fd.get(), old);
    if (!kept.known) return destination_unwritable;
    Replacement next(where.folder.get());
    // No permission at all until it has the old file's.
    if (const Outcome made = next.create(0); !made.done()) return made.rewrites() ? made : destination_unwritable;
    if (const Outcome written = next.write(contents, kept); !written.done()) return written;
    return next.replace(where.name, old, stored);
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
    UniqueFd held(
        ::openat(where.folder.get(), stored.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
    struct stat now {};
    if (!held || ::fstat(held.get(), &now) != 0 || !is_same_file_by_spelling(now, old)) return false;
    fd = std::move(held);
    return true;
}

}  // namespace

Outcome replace_regular(UniqueFd& fd, const char* path, const struct stat& old, std::span<const unsigned char> contents,
                        bool may_wait)
{
    // Where the file cannot be found, the rewrite checks the name itself
    // once it holds the lock.
    const std::optional<Location> where = locate(fd.get(), path);
    if (!where) return rewrite_in_place(fd, path, contents, may_wait);
    // Renamed or removed since it was opened: start over with what the name
    // leads to now.
    if (!still_named(path, fd.get())) return Outcome::start_over();
    const std::string stored = stored_spelling(where->folder.get(), where->name);
    if (stored != where->name && !hold_by_stored_spelling(fd, *where, stored, old)) return Outcome::start_over();
    const Outcome replaced = try_replacement(fd, *where, stored, old, contents);
    // A rewrite keeps the file, and with it its owner and group.
    return replaced.rewrites() ? rewrite_in_place(fd, path, contents, may_wait) : replaced;
}

Outcome write_existing(UniqueFd& fd, const char* path, bool through_descriptor, const struct stat& source,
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
