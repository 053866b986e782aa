// SPDX-License-Identifier: MIT
// Opening the destination as a shell's "> file" opens it, and what its
// folder says of its name.
#pragma once

#include <string>

#include "handle.h"

namespace kabo {

// Opened as a shell's "> file" opens an existing file for writing: the
// sharing modes of other programs decide; links and junctions are followed.
Handle open_for_writing(const std::wstring& path);

// True where the folder of `path` may hold another name that differs from
// its last name only in case: a folder that tells them apart (any folder
// under Wine, one with per-directory case sensitivity on Windows), or one
// that cannot be listed to the end.
bool may_have_case_twin(const std::wstring& path);

}  // namespace kabo
