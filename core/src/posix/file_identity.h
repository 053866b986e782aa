// SPDX-License-Identifier: MIT
// What tells one file from another on this platform: its device and inode,
// with the rest of its status.
#pragma once

#include <sys/stat.h>

namespace kabo {

using FileIdentity = struct stat;

}  // namespace kabo
