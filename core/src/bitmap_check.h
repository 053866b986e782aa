// SPDX-License-Identifier: MIT
// Admission of a Windows bitmap by its first 54 header bytes.
#pragma once

#include <cstddef>
#include <span>

namespace kabo {

// The 14-byte file header and the 40-byte information header.
inline constexpr std::size_t bitmap_headers_size = 54;

// Tests width and height (signed, at most 200), compression (must be 0) and
// bits per pixel (1, 4 or 8), in that order; the first failing test decides.
// `file_start` holds the file's first bytes (all of them if it is shorter).
// Returns ok, bitmap_header_incomplete, bitmap_too_large, bitmap_compressed
// or bitmap_wrong_depth.
int check_bitmap(std::span<const unsigned char> file_start);

}  // namespace kabo
