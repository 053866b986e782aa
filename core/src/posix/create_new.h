// SPDX-License-Identifier: MIT
// A destination that did not exist: made complete under a name of its own,
// or, behind a dangling symbolic link, its target created as "> path" does.
#pragma once

#include <sys/stat.h>

#include <span>

#include "outcome.h"

namespace kabo {

// Writes a new file at `path`, a name that did not exist when it was
// looked up: done; start_over where a file of that name appeared
// meanwhile; else failed with destination_unopenable, same_file or
// destination_unwritable.
Outcome create_new(const char* path, const struct stat& source, std::span<const unsigned char> contents);

}  // namespace kabo
