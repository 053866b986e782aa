// SPDX-License-Identifier: MIT
#include "create_new.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "file_ops.h"
#include "kabo/result.h"
#include "location.h"
#include "replace_existing.h"
#include "replacement.h"
#include "signal_guards.h"
#include "write_in_place.h"

namespace kabo {
namespace {

// Removes the file that `fd` opened, which this conversion has just created
// through a link, if its name still leads to it and it is still empty.
void remove_created(int fd, const char* path)
{
    const std::optional<Location> where = locate(fd, path);
    struct stat named {};
    struct stat opened {};
    if (!where || ::fstatat(where->folder.get(), where->name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0) return;
    const bool same = ::fstat(fd, &opened) != 0 || is_same_file(opened, named);
    if (same && S_ISREG(named.st_mode) && named.st_size == 0) ::unlinkat(where->folder.get(), where->name.c_str(), 0);
}

// A symbolic link whose target does not exist yet: the kernel follows it,
// with its link protection, and creates the target, which is then replaced
// as any existing file is, or removed again if that fails.
Outcome create_through_link(const char* path, const struct stat& source, std::span<const unsigned char> contents)
{
    BlockedSignals quiet;  // an empty target must not be left behind
    UniqueFd fd(::open(path, O_WRONLY | O_CREAT | O_NOCTTY | O_CLOEXEC, 0666));
    if (!fd) return destination_unopenable;
    struct stat made {};
    Outcome result = ok;
    if (::fstat(fd.get(), &made) != 0)
        result = destination_unopenable;
    else if (!S_ISREG(made.st_mode))
        return write_through(fd, contents);
    else if (made.st_size != 0)
        // The target appeared meanwhile (or the link leads through /proc to
        // a file that is open already): looked at again as an existing file.
        return is_same_file(made, source) ? Outcome(same_file) : Outcome::start_over();
    else
        // Signals are held back here, so the rewrite must not wait for
        // another's lock.
        result = replace_regular(fd, path, made, contents, false);
    if (!result.done() && fd) remove_created(fd.get(), path);
    return result;
}

// Storage without rename: the new file made under its own name, exclusively
// (a name that appeared meanwhile is looked at again), written and flushed
// through it, and removed again where it did not get there whole. Signals
// wait meanwhile, so that no part of a database is left under the name.
Outcome write_new_by_name(int folder, const std::string& name, std::span<const unsigned char> contents)
{
    BlockedSignals quiet;
    UniqueFd fd(::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666));
    if (!fd) return errno == EEXIST ? Outcome::start_over() : destination_unopenable;
    struct stat made {};
    const bool known = ::fstat(fd.get(), &made) == 0;
    if (write_all(fd.get(), contents) && flush_data(fd.get()) == 0 && fd.close()) {
        flush_folder(folder);
        return ok;
    }
    // Closed before it is removed, which FUSE would otherwise turn into a
    // hidden rename.
    if (fd) fd.close();
    struct stat named {};
    if (known && ::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && is_same_file(named, made))
        ::unlinkat(folder, name.c_str(), 0);
    return destination_unwritable;
}

}  // namespace

Outcome create_new(const char* path, const struct stat& source, std::span<const unsigned char> contents)
{
    const auto [folder_path, name] = split_path(path);
    UniqueFd folder(::open(folder_path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folder) return destination_unopenable;
    Replacement fresh(folder.get());
    if (const Outcome made = fresh.create(0666); !made.done())
        return made.rewrites() ? destination_unopenable : made;  // the folder takes no new file
    if (const Outcome written = fresh.write(contents, KeptAttributes{}); !written.done()) return written;
    const Outcome named = fresh.link_as(name);
    // Storage without rename: the new file is written through its name.
    if (named.rewrites()) return write_new_by_name(folder.get(), name, contents);
    if (!named.starts_over()) return named;

    struct stat there {};
    if (::fstatat(folder.get(), name.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(there.st_mode))
        return create_through_link(path, source, contents);
    return Outcome::start_over();  // made meanwhile
}

}  // namespace kabo
