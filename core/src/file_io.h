// Reading the source and putting the finished database in place.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <span>

namespace kabo {

// Reads the file at `path` from its start into `buffer` until the buffer is
// full or the file ends; works for pipes and other unseekable files too.
// Sets `size` to the number of bytes read and `identity` to the file's status.
// Returns ok or source_unreadable.
int read_source(const char* path, std::span<unsigned char> buffer, std::size_t& size,
                struct stat& identity);

// Makes `contents` the whole content of the file at `path`.
// A regular file, new or existing, is written under a temporary name in its
// folder and renamed over `path` only when complete, keeping an existing
// file's permission bits (and owner, where allowed), so a failure leaves the
// old file as it was and no stray file behind. A symbolic link stays a link
// and its target is replaced. Anything that is not a regular file (a
// terminal, a FIFO, a descriptor of this process) is written directly.
// Returns ok, destination_unopenable, same_file (when the destination is the
// file described by `source`) or destination_unwritable.
int write_database_file(const char* path, const struct stat& source,
                        std::span<const unsigned char> contents);

}  // namespace kabo
