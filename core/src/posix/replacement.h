// SPDX-License-Identifier: MIT
// A new file that appears under its name only once it is complete.
#pragma once

#include <sys/stat.h>

#include <optional>
#include <span>
#include <string>

#include "keep_attributes.h"
#include "outcome.h"
#include "signal_guards.h"
#include "unique_fd.h"

namespace kabo {

// Writes the entries of the folder open as `folder` (O_PATH will do) to the
// disk, where this user may read the folder; nothing to report otherwise.
void flush_folder(int folder);

// A file made in a folder, written through fd(), and then either committed
// under a name or discarded. Where the file system offers unnamed files
// (O_TMPFILE) it has no name at all until it is complete, so that nothing can
// open it and no signal can leave it behind. Elsewhere it is made under a
// name beginning ".kabo-new-" with the mode it is created with, and every
// catchable signal is held back until that name is gone again; the same
// holds for the short step between naming an unnamed file and renaming it.
// The destructor removes any temporary name that is left.
class Replacement {
public:
    // `folder` is an open descriptor of the folder; it must outlive this.
    explicit Replacement(int folder) : folder_(folder) {}
    ~Replacement();
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;

    // Makes the empty file with `mode`, less the umask or as the folder's
    // default ACL says: done; rewrite where the folder takes no new file
    // (no permission, a read-only or full medium, a folder on another
    // device); else failed with destination_unopenable.
    Outcome create(mode_t mode);
    // Writes `contents` into it and gives it what `kept` holds of the old
    // file: done; rewrite where the old owner cannot be kept (a rewrite
    // keeps it); else failed with destination_unwritable.
    Outcome write(std::span<const unsigned char> contents, const KeptAttributes& kept);

    // Both commits put the file's data on the disk before it takes `name`,
    // and the folder's entries after; on any answer but done no new name is
    // left.
    //
    // Closes the file and renames it over `name`, provided `name` still is
    // the file described by `expected`, as `stored_name`: the spelling that
    // a folder which does not tell cases apart holds for `name` (else
    // `name` itself). Done; start_over where `name` has meanwhile become
    // another file; rewrite where no file can be renamed over it; else
    // failed with destination_unwritable.
    Outcome replace(const std::string& name, const struct stat& expected, const std::string& stored_name);

    // Closes the file and gives it `name`, which must not exist yet. Done;
    // start_over where something of that name exists (also a symbolic
    // link); rewrite where the storage has no rename at all, so that a new
    // file can only be written under its own name; else failed:
    // destination_unopenable where the folder takes no new name,
    // destination_unwritable otherwise.
    Outcome link_as(const std::string& name);

private:
    int make_named(mode_t mode);
    int give_temporary_name();
    void remove_temporary_name();
    // After the rename from the temporary name (`error` its outcome): the
    // new name flushed into the folder, or the temporary name removed.
    int settle_rename(int error);

    // Declared first so that it is released last, after the destructor has
    // removed a temporary name.
    std::optional<BlockedSignals> quiet_;
    int folder_;
    UniqueFd fd_;
    std::string temporary_name_;  // empty while the file has no name
};

}  // namespace kabo
