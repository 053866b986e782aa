// SPDX-License-Identifier: MIT
// Test data built byte by byte, on any platform: bitmaps and filler.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kabo_test {

using Bytes = std::vector<unsigned char>;

// `size` bytes of a repeating pattern, distinct from any bitmap header.
Bytes pattern(std::size_t size);

struct BitmapFields {
    std::int32_t width = 16;
    std::int32_t height = 16;
    std::uint16_t bits_per_pixel = 1;
    std::uint32_t compression = 0;
};

// A complete Windows bitmap with palette and pixel rows; a 200 x 200 bitmap
// of 1 bit per pixel is 5662 bytes, one of 8 bits 41078 bytes.
Bytes make_bitmap(const BitmapFields& fields);

}  // namespace kabo_test
