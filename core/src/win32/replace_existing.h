// SPDX-License-Identifier: MIT
// An existing destination that opened: written through, refused, or, as a
// file on a disk, replaced by a complete new one or rewritten in place
// where another program's sharing allows only that.
#pragma once

#include <span>

#include "file_identity.h"
#include "handle.h"

namespace kabo {

// Writes the existing destination open as `destination`. Returns ok,
// destination_unopenable, same_file (it is the file described by `source`),
// destination_unwritable or start_over (it became another file meanwhile).
int write_existing(Handle& destination, const FileIdentity& source, std::span<const unsigned char> contents);

}  // namespace kabo
