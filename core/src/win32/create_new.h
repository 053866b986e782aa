// SPDX-License-Identifier: MIT
// A destination that did not exist: made complete under a name of its own.
#pragma once

#include <span>
#include <string>

namespace kabo {

// Writes a new file at `path` (in its long form), which did not exist when
// it was looked up. Returns ok, destination_unopenable,
// destination_unwritable or start_over (a file of that name appeared
// meanwhile).
int create_new(const std::wstring& path, std::span<const unsigned char> contents);

}  // namespace kabo
