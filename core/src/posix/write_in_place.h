// SPDX-License-Identifier: MIT
// Writing into the destination itself, where it is not replaced: anything
// that is not a regular file, a regular file that cannot be renamed over,
// and a file that this process already has open.
#pragma once

#include <span>

#include "outcome.h"
#include "unique_fd.h"

namespace kabo {

// Anything that is not a regular file takes the bytes as they come.
// Done, or failed with destination_unwritable.
Outcome write_through(UniqueFd& fd, std::span<const unsigned char> contents);

// Rewrites the regular file open as `fd` from its first byte. Whatever can
// be foreseen (the file-size limit, space for the new length) is checked
// before the first old byte changes, so that such a failure leaves the file
// as it was; only an I/O error or SIGKILL during the write itself can leave
// it half old, half new. Two rewrites of one file never interleave: the
// rewrite takes the file's lock, waiting for it a few seconds at most
// (`may_wait`) and never with a signal held back, and leaves the file as it
// was where another holds it longer. Where `path` no longer leads to the
// file once the lock is taken, nothing is written and the answer is
// start_over. Else done, or failed with destination_unwritable.
Outcome rewrite_in_place(UniqueFd& fd, const char* path, std::span<const unsigned char> contents, bool may_wait = true);

// Writes into a regular file that this process already has open, at the
// descriptor's offset (its end where it appends), as any program writing to
// its standard output does. The file-size limit and space for the new bytes
// are checked first, so that such a failure adds nothing; where nothing can
// be reserved the bytes go as a program's output goes. Done, or failed with
// destination_unwritable.
Outcome write_at_offset(UniqueFd& fd, std::span<const unsigned char> contents);

}  // namespace kabo
