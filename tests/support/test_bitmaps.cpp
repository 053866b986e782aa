// SPDX-License-Identifier: MIT
#include "test_bitmaps.h"

#include <cstdlib>

namespace kabo_test {

// Builds repeatable test data in memory: a filler that cycles through the letters a to w, and
// bitmaps assembled from header, palette and pixel rows. make_bitmap sizes the zeroed buffer
// first, because the little-endian writers store at fixed offsets without checking bounds.
Bytes pattern(std::size_t size)
{
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<unsigned char>('a' + i % 23);
    return bytes;
}

namespace {

void put_le16(Bytes& b, std::size_t at, std::uint16_t v)
{
    b[at] = static_cast<unsigned char>(v);
    b[at + 1] = static_cast<unsigned char>(v >> 8);
}

void put_le32(Bytes& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<unsigned char>(v >> (8 * i));
}

}  // namespace

Bytes make_bitmap(const BitmapFields& f)
{
    const std::size_t width = static_cast<std::size_t>(std::abs(f.width));
    const std::size_t rows = static_cast<std::size_t>(std::abs(f.height));
    // Rows are padded to 4 bytes: 200 pixels of 1 bit give 231 / 32 = 7 words, so 28 bytes.
    const std::size_t row_bytes = (width * f.bits_per_pixel + 31) / 32 * 4;
    const std::size_t palette = f.bits_per_pixel <= 8 ? (std::size_t{1} << f.bits_per_pixel) * 4 : 0;
    const std::size_t pixels_at = 54 + palette;
    Bytes b(pixels_at + row_bytes * rows, 0);
    b[0] = 'B';
    b[1] = 'M';
    put_le32(b, 2, static_cast<std::uint32_t>(b.size()));
    put_le32(b, 10, static_cast<std::uint32_t>(pixels_at));
    put_le32(b, 14, 40);
    // Signs are kept in the header, while the sizes above use absolute values.
    put_le32(b, 18, static_cast<std::uint32_t>(f.width));
    put_le32(b, 22, static_cast<std::uint32_t>(f.height));
    put_le16(b, 26, 1);
    put_le16(b, 28, f.bits_per_pixel);
    put_le32(b, 30, f.compression);
    put_le32(b, 34, static_cast<std::uint32_t>(row_bytes * rows));
    // With 2 colours the palette is 8 bytes, so i = 0 gives 0 and i = 4 gives 255. The fourth byte
    // of an entry stays 0.
    for (std::size_t i = 0; i < palette; i += 4)  // a grey ramp
        b[54 + i] = b[55 + i] = b[56 + i] = static_cast<unsigned char>(i * 255 / (palette - 4 ? palette - 4 : 1));
    for (std::size_t i = pixels_at; i < b.size(); ++i) b[i] = static_cast<unsigned char>(i * 7);
    return b;
}

}  // namespace kabo_test
