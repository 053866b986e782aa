// SPDX-License-Identifier: MIT
// What a destination's name leads to now: which file, where, and whether
// its folder may hold another spelling of it. Asked again before the
// commit, since another program may change the name at any moment.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "file_identity.h"

namespace kabo {

// The file's identity; not known where the platform cannot tell it.
FileIdentity identity_of(HANDLE file);
bool is_same_file(const FileIdentity& a, const FileIdentity& b);

// Where an open file is: the path the platform found it under, in the
// \\?\ form. Windows names files by path only (it has no calls relative
// to an open folder, as POSIX's openat), so the path is all there is.
struct Location {
    std::wstring path;
};

// Where the file open as `file` is; none where the platform cannot tell.
std::optional<Location> locate(HANDLE file);

// Whether `again`, opened anew through the destination's name, is still the
// file whose identity is `expected`; false where it did not open.
bool still_named(HANDLE again, const FileIdentity& expected);

// True where the folder of `path` may hold another name that differs from
// its last name only in case: a folder that tells them apart (any folder
// under Wine, one with per-directory case sensitivity on Windows), or one
// that cannot be listed to the end.
bool may_have_case_twin(const std::wstring& path);

}  // namespace kabo
