// SPDX-License-Identifier: MIT
#include "replace_existing.h"

#include <cerrno>

#include "file_ops.h"
#include "kabo/convert.h"
#include "keep_attributes.h"
#include "open_destination.h"
#include "replacement.h"
#include "same_file.h"
#include "write_in_place.h"

namespace kabo {

int replace_regular(UniqueFd& fd, const struct stat& old, std::span<const unsigned char> contents)
{
    Location where;
    if (!locate(fd.get(), where)) return rewrite_in_place(fd, contents);
    Replacement next(where.folder.get());
    // No permission at all until it has the old file's.
    if (const int error = next.create(0); error != 0)
        return no_rename_here(error) ? rewrite_in_place(fd, contents) : destination_unwritable;
    if (!write_all(next.fd(), contents)) return destination_unwritable;
    switch (carry_over(next.fd(), fd.get(), old)) {
    case Carried::all: break;
    // A rewrite keeps the file, and with it its owner and group.
    case Carried::owner_lost: return rewrite_in_place(fd, contents);
    case Carried::failed: return destination_unwritable;
    }
    const int error = next.replace(where.name, old);
    if (error == 0) return ok;
    if (error == ESTALE) return start_over;
    return no_rename_here(error) ? rewrite_in_place(fd, contents) : destination_unwritable;
}

int write_existing(UniqueFd& fd, bool through_descriptor, const struct stat& source,
                   std::span<const unsigned char> contents)
{
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0) return destination_unopenable;
    if (!through_descriptor && sticky_folder_refuses(fd.get(), status)) return destination_unopenable;
    if (!S_ISREG(status.st_mode)) return write_through(fd, contents);
    // Checked before anything is written, which would lose the source.
    if (is_same_file(status, source)) return same_file;
    if (through_descriptor) return write_at_offset(fd, contents);
    return replace_regular(fd, status, contents);
}

}  // namespace kabo
