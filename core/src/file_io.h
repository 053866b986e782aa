// SPDX-License-Identifier: MIT
// Reading the source and putting the finished database in place.
#pragma once

#include <cstddef>
#include <span>

#include "file_identity.h"

namespace kabo {

// Reads the file at `path` from its start into `buffer` until the buffer is
// full or the file ends; works for pipes and other unseekable files too.
// Sets `size` to the number of bytes read and `identity` to what tells the
// file from others.
// Returns ok or source_unreadable.
int read_source(const char* path, std::span<unsigned char> buffer, std::size_t& size, FileIdentity& identity);

// Makes `contents` the whole content of the file at `path`, which is opened
// as a shell's "> path" would open it: the kernel follows symbolic links and
// applies its permission and link-protection checks for this user, and its
// protection of sticky folders is applied as the kernel applies it there.
//
// A regular file, new or existing, is written as an unnamed file in the
// folder where it lives, flushed to the disk, and gets its name only when
// complete; a replaced file keeps what a write would keep (owner and group,
// extended attributes, access ACL, permission bits with set-id bits as a
// write leaves them), and the name is checked to still be that file just
// before the rename, else the conversion starts over. Where the folder takes
// no new name, the file cannot be renamed over (a sticky folder, a bind
// mount, no free inode) or its owner cannot be kept, an existing writable
// file is rewritten in place under a lock once space and the file-size limit
// have been checked. A descriptor of this process named through /proc (such
// as /dev/stdout) is written through that descriptor where it stands;
// anything that is not a regular file (a terminal, a FIFO) is written
// directly.
//
// The names of a conversion's own files beside the destination carry a
// counter (and, on Windows, the process number and the time), so that two
// conversions into one folder, or two attempts of one, never pick the same.
// Signals (on Windows, Ctrl+C and Ctrl+Break) that arrive during the commit
// are held back, and end the process as they would have once the commit is
// done.
//
// A name that changes between the look and the rename (another conversion,
// another program) is looked at again; after 100 such starts over, a name
// replaced again and again faster than a conversion takes, it gives up with
// destination_unopenable, on every platform.
//
// Returns ok, destination_unopenable, same_file (when the destination is the
// file described by `source`) or destination_unwritable. On any failure
// before a rewrite in place starts writing, an existing destination is byte
// for byte as it was and nothing new is left in its folder.
int write_database_file(const char* path, const FileIdentity& source, std::span<const unsigned char> contents);

}  // namespace kabo
