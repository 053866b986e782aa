// SPDX-License-Identifier: MIT
#include "bitmap_check.h"

#include <cstdint>

#include "kabo/result.h"

namespace kabo {
namespace {

constexpr std::int32_t max_side = 200;

std::uint32_t get_le32(const unsigned char* p)
{
    // Each byte is widened before its shift, since a plain int would overflow at p[3] << 24 from
    // 0x80 up.
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

std::uint16_t get_le16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

}  // namespace

int check_bitmap(std::span<const unsigned char> file_start)
{
    // Keeps the reads below in bounds; the furthest ends at byte 33.
    if (file_start.size() < bitmap_headers_size) return bitmap_header_incomplete;
    const unsigned char* b = file_start.data();
    // Signed on purpose: a top-down bitmap has a negative height and passes.
    const auto width = static_cast<std::int32_t>(get_le32(b + 18));
    const auto height = static_cast<std::int32_t>(get_le32(b + 22));
    const std::uint16_t bits_per_pixel = get_le16(b + 28);
    const std::uint32_t compression = get_le32(b + 30);

    // Only the upper bound is tested, so zero and negative widths pass too: C8 00 00 00 (200) is
    // admitted, C9 00 00 00 (201) refused.
    if (width > max_side || height > max_side) return bitmap_too_large;
    if (compression != 0) return bitmap_compressed;
    if (bits_per_pixel != 1 && bits_per_pixel != 4 && bits_per_pixel != 8) return bitmap_wrong_depth;
    // The signature and the pixel data stay unexamined.
    return ok;
}

}  // namespace kabo
