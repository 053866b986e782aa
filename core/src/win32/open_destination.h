// SPDX-License-Identifier: MIT
// Opening the destination as a shell's "> file" opens it.
#pragma once

#include <string>

#include "handle.h"

namespace kabo {

// Opened as a shell's "> file" opens an existing file for writing: the
// sharing modes of other programs decide; links and junctions are followed.
Handle open_existing(const std::wstring& path);

}  // namespace kabo
