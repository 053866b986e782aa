// SPDX-License-Identifier: MIT
#include "kabo/windows1252.h"

namespace kabo {
namespace {

// Bytes 0x80 to 0x9F; the others are the same as in Latin-1. 0 marks the
// five bytes that have no character.
constexpr char32_t upper_controls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,       // 88-8F
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,  // 98-9F
};

}  // namespace

std::optional<unsigned char> to_windows1252(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<unsigned char>(c);
    for (int i = 0; i < 32; ++i)
        if (upper_controls[i] != 0 && upper_controls[i] == c) return static_cast<unsigned char>(0x80 + i);
    return std::nullopt;
}

char32_t from_windows1252(unsigned char byte)
{
    if (byte < 0x80 || byte >= 0xA0) return byte;
    const char32_t c = upper_controls[byte - 0x80];
    return c != 0 ? c : char32_t{0xFFFD};
}

std::optional<unsigned char> description_byte(char32_t c)
{
    if (c < 0x20 || c == 0x7F) return std::nullopt;
    return to_windows1252(c);
}

}  // namespace kabo
