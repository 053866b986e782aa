// SPDX-License-Identifier: MIT
// Writing into the destination itself, where it is not replaced: a console,
// a device or a pipe, and a file that another program holds open so that it
// may be written but not replaced.
#pragma once

#include <windows.h>

#include <span>

#include "handle.h"
#include "outcome.h"

namespace kabo {

// Anything that is not a file on a disk takes the bytes as they come.
// Done, or failed with destination_unwritable.
Outcome write_through(Handle& file, std::span<const unsigned char> contents);

// Rewrites the old file through `file` where it cannot be replaced. Room for
// the new contents is taken first, so that a full disk changes nothing, and
// given back where the rewrite fails before its first byte; a later failure
// leaves it part new, part old. Done, or failed with
// destination_unwritable.
Outcome rewrite_in_place(HANDLE file, std::span<const unsigned char> contents);

}  // namespace kabo
