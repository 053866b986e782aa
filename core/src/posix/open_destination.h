// SPDX-License-Identifier: MIT
// Opening the destination as a shell's "> path" opens it: the kernel follows
// links with its link protection, a FIFO waits for a reader, the protection
// of sticky folders is applied as the kernel applies it, and a descriptor of
// this process named through /proc is that very open file.
#pragma once

#include "unique_fd.h"

namespace kabo {

// Opens an existing destination for writing, without creating or emptying
// it. A path through a descriptor link of /proc (as /dev/stdout is) stands
// for a file that is already open, which must be written, not replaced:
// `through_descriptor` tells that case. Sets errno where it opens nothing.
UniqueFd open_existing(const char* path, bool& through_descriptor);

}  // namespace kabo
