// SPDX-License-Identifier: MIT
// An existing file on a disk, replaced by a complete new one, or rewritten
// in place where another program's sharing allows only that.
#pragma once

#include <span>

#include "file_identity.h"
#include "handle.h"

namespace kabo {

// Replaces the file open as `destination`, whose identity is `expected`.
// Returns ok, destination_unopenable, destination_unwritable or start_over
// (it became another file meanwhile).
int replace_existing(Handle& destination, const FileIdentity& expected, std::span<const unsigned char> contents);

}  // namespace kabo
