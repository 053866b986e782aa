// SPDX-License-Identifier: MIT
// An existing destination that opened: written through, refused, or, as a
// file on a disk, replaced by a complete new one or rewritten in place
// where another program's sharing allows only that.
#pragma once

#include <span>

#include "outcome.h"

#include "file_identity.h"
#include "handle.h"

namespace kabo {

// Writes the existing destination open as `destination`: done; start_over
// where it became another file meanwhile; else failed with
// destination_unopenable, same_file (it is the file described by `source`)
// or destination_unwritable.
Outcome write_existing(Handle& destination, const FileIdentity& source, std::span<const unsigned char> contents);

}  // namespace kabo
