// SPDX-License-Identifier: MIT
// An existing destination that opened: written through, refused, or, as a
// regular file, replaced by a complete new one or rewritten in place.
#pragma once

#include <sys/stat.h>

#include <span>

#include "outcome.h"
#include "unique_fd.h"

namespace kabo {

// Replaces the regular file open as `fd` (status `old`, opened through
// `path`) by a complete new one under the same name; rewrites it in place
// where no file can be renamed over it or its owner cannot be kept. Starts
// over where `path` no longer leads to the file. `may_wait` as for
// rewrite_in_place. Done, start_over, or failed with destination_unwritable.
Outcome replace_regular(UniqueFd& fd, const char* path, const struct stat& old, std::span<const unsigned char> contents,
                        bool may_wait = true);

// Writes the existing destination `path`, open as `fd`; `through_descriptor`
// as open_existing says. Done, start_over, or failed with
// destination_unopenable, same_file or destination_unwritable.
Outcome write_existing(UniqueFd& fd, const char* path, bool through_descriptor, const struct stat& source,
                       std::span<const unsigned char> contents);

}  // namespace kabo
