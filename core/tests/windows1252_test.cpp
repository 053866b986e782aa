// SPDX-License-Identifier: MIT
// Windows-1252 as the code page has it, both ways, and what a description
// takes of it.
#include "kabo/windows1252.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>

namespace {

// Characters as numbers, which a failure can print.
std::uint32_t number(char32_t c) { return static_cast<std::uint32_t>(c); }

TEST(Windows1252, TableMatchesTheCodePage)
{
    // The 27 characters between 0x80 and 0x9F, and the five bytes without one.
    const char32_t upper[] = {0x20AC, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030,
                              0x0160, 0x2039, 0x0152, 0x017D, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                              0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x017E, 0x0178};
    const unsigned char bytes[] = {0x80, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8A, 0x8B, 0x8C, 0x8E, 0x91,
                                   0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9A, 0x9B, 0x9C, 0x9E, 0x9F};
    for (std::size_t i = 0; i < std::size(upper); ++i) {
        EXPECT_EQ(kabo::to_windows1252(upper[i]), bytes[i]) << std::hex << number(upper[i]);
        EXPECT_EQ(number(kabo::from_windows1252(bytes[i])), number(upper[i]));
    }
    for (unsigned char undefined : {0x81, 0x8D, 0x8F, 0x90, 0x9D}) {
        EXPECT_EQ(number(kabo::from_windows1252(undefined)), 0xFFFDu);
        EXPECT_EQ(kabo::to_windows1252(undefined), std::nullopt);
    }
    // Every other byte is the Latin-1 character of the same number, both ways.
    int round_trips = 0;
    for (int byte = 0; byte < 256; ++byte) {
        const char32_t c = kabo::from_windows1252(static_cast<unsigned char>(byte));
        if (c == 0xFFFD) continue;
        if (byte < 0x80 || byte >= 0xA0) {
            EXPECT_EQ(number(c), static_cast<std::uint32_t>(byte));
        }
        EXPECT_EQ(kabo::to_windows1252(c), static_cast<unsigned char>(byte)) << byte;
        ++round_trips;
    }
    EXPECT_EQ(round_trips, 251);
    for (char32_t beyond : {char32_t{0x0100}, char32_t{0xFFFD}, char32_t{0x1F600}, char32_t{0x120AC}})
        EXPECT_EQ(kabo::to_windows1252(beyond), std::nullopt) << std::hex << number(beyond);
}

TEST(Windows1252, DescriptionTakesNoControlCharacter)
{
    const struct {
        char32_t c;
        std::optional<unsigned char> byte;
    } cases[] = {
        {0x00, std::nullopt}, {U'\t', std::nullopt}, {U'\n', std::nullopt}, {0x1F, std::nullopt},
        {0x7F, std::nullopt}, {U' ', 0x20},          {U'~', 0x7E},          {0xA0, 0xA0},
        {0x20AC, 0x80},       {0x81, std::nullopt},  {0x65E5, std::nullopt},
    };
    for (const auto& row : cases) EXPECT_EQ(kabo::description_byte(row.c), row.byte) << std::hex << number(row.c);
}

}  // namespace
