// SPDX-License-Identifier: MIT
// A destination that did not exist: made complete under a name of its own.
#pragma once

#include <span>
#include <string>

#include "outcome.h"

namespace kabo {

// Writes a new file at `path` (in its long form), which did not exist when
// it was looked up: done; start_over where a file of that name appeared
// meanwhile; else failed with destination_unopenable or
// destination_unwritable.
Outcome create_new(const std::wstring& path, std::span<const unsigned char> contents);

}  // namespace kabo
