// SPDX-License-Identifier: MIT
// What a replacement keeps of the file it replaces beyond what ReplaceFileW
// keeps itself: its attributes and creation time, also where the commit is
// a rename.
#pragma once

#include <windows.h>

#include "outcome.h"

namespace kabo {

// What the old file has that a replacement keeps. Not known where it could
// not be read; the default, for a file that replaces none, gives nothing.
struct KeptAttributes {
    bool known = false;
    FILE_BASIC_INFO basic{};
};

// Reads them from the old file, open as `old_file`.
KeptAttributes attributes_of(HANDLE old_file);

// Gives the new file open as `file` the old one's attributes (less
// read-only and temporary) and creation time. Always done: they are the
// file's looks, not its protection (ReplaceFileW keeps the security
// descriptor), so a file system that refuses them changes nothing else.
Outcome give_attributes(HANDLE file, const KeptAttributes& kept);

}  // namespace kabo
