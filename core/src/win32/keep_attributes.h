// SPDX-License-Identifier: MIT
// What a replacement keeps of the file it replaces beyond what ReplaceFileW
// keeps itself: its attributes and creation time, also where the commit is
// a rename.
#pragma once

#include <windows.h>

namespace kabo {

struct KeptAttributes {
    bool known = false;
    FILE_BASIC_INFO basic{};
};

KeptAttributes attributes_of(HANDLE file);

// Gives the new file open as `file` the old one's attributes (less
// read-only and temporary) and creation time; a file system that refuses
// them changes nothing else.
void give_attributes(HANDLE file, const KeptAttributes& kept);

}  // namespace kabo
