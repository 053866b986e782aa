// SPDX-License-Identifier: MIT
// A new file that appears under its name only once it is complete.
#pragma once

#include <sys/stat.h>

#include <optional>
#include <span>
#include <string>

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
    // default ACL says. Returns 0 or an errno value.
    int create(mode_t mode);
    int fd() const { return fd_.get(); }
    // Writes `contents` into it. False when they did not all get there.
    bool write(std::span<const unsigned char> contents);

    // Both commits put the file's data on the disk before it takes `name`,
    // and the folder's entries after.
    //
    // Closes the file and renames it over `name`, provided `name` still is
    // the file described by `expected`, as `stored_name`: the spelling that
    // a folder which does not tell cases apart holds for `name` (else
    // `name` itself). Returns 0 or an errno value: ESTALE when `name` has
    // meanwhile become another file. On failure no new name is left.
    int replace(const std::string& name, const struct stat& expected, const std::string& stored_name);

    // Closes the file and gives it `name`, which must not exist yet (EEXIST
    // otherwise, also for a symbolic link of that name). Returns 0 or an
    // errno value; on failure no new name is left.
    int link_as(const std::string& name);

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
