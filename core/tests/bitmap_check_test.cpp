// SPDX-License-Identifier: MIT
#include "bitmap_check.h"

#include <gtest/gtest.h>

#include "kabo/convert.h"
#include "test_bitmaps.h"

namespace {

using kabo_test::BitmapFields;
using kabo_test::make_bitmap;

// The braces in `fields` give width, height, bits per pixel and compression, in that order.
// PrintTo makes a failing case show its name instead of its raw bytes.
struct AdmissionCase {
    const char* name;
    BitmapFields fields;
    int expected;
    friend void PrintTo(const AdmissionCase& c, std::ostream* os) { *os << c.name; }
};

class Admission : public testing::TestWithParam<AdmissionCase> {};

// Cases with several faults pin the order of the checks: size, then compression, then depth. {300,
// 10, 24, 1} fails all three and must report the size; {10, 10, 24, 2} fails the last two and must
// report the compression.
TEST_P(Admission, FirstFailureDecides)
{
    const auto bitmap = make_bitmap(GetParam().fields);
    EXPECT_EQ(kabo::check_bitmap(bitmap), GetParam().expected);
}

// The limit of 200 is inclusive and compared as a signed number, so a height of -300 or a width of
// -500 passes. The names become part of the test names, so they must be unique and hold just
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, Admission,
    testing::Values(AdmissionCase{"largest_two_colours", {200, 200, 1, 0}, kabo::ok},
                    AdmissionCase{"sixteen_colours", {32, 32, 4, 0}, kabo::ok},
                    AdmissionCase{"256_colours", {200, 200, 8, 0}, kabo::ok},
                    AdmissionCase{"one_pixel_too_wide", {201, 200, 1, 0}, kabo::bitmap_too_large},
                    AdmissionCase{"one_pixel_too_high", {200, 201, 1, 0}, kabo::bitmap_too_large},
                    AdmissionCase{"top_down_tall", {100, -300, 8, 0}, kabo::ok},
                    AdmissionCase{"negative_width", {-500, 10, 1, 0}, kabo::ok},
                    AdmissionCase{"size_before_the_rest", {300, 10, 24, 1}, kabo::bitmap_too_large},
                    AdmissionCase{"compression_first", {10, 10, 24, 2}, kabo::bitmap_compressed},
                    AdmissionCase{"compressed_8_bit", {100, 100, 8, 1}, kabo::bitmap_compressed},
                    AdmissionCase{"true_colour", {10, 10, 24, 0}, kabo::bitmap_wrong_depth},
                    AdmissionCase{"high_colour", {10, 10, 16, 0}, kabo::bitmap_wrong_depth},
                    AdmissionCase{"four_colours", {10, 10, 2, 0}, kabo::bitmap_wrong_depth},
                    AdmissionCase{"no_depth", {10, 10, 0, 0}, kabo::bitmap_wrong_depth}),
    [](const testing::TestParamInfo<AdmissionCase>& info) { return std::string(info.param.name); });

// A 14-byte file header and a 40-byte information header make 54 bytes: 53 are refused, and 54 are
// enough without any pixels.
TEST(BitmapHeaders, MustBothArriveWhole)
{
    auto bitmap = make_bitmap({16, 16, 1, 0});
    EXPECT_EQ(kabo::check_bitmap(std::span(bitmap).first(53)), kabo::bitmap_header_incomplete);
    EXPECT_EQ(kabo::check_bitmap(std::span(bitmap).first(0)), kabo::bitmap_header_incomplete);
    EXPECT_EQ(kabo::check_bitmap(std::span(bitmap).first(54)), kabo::ok);
}

TEST(BitmapHeaders, SignatureAndHeaderSizeNotTested)
{
    auto bitmap = make_bitmap({16, 16, 4, 0});
    bitmap[0] = 'M';
    bitmap[1] = 'Z';
    bitmap[14] = 12;  // an old-style 12-byte information header is still read as 40 bytes
    EXPECT_EQ(kabo::check_bitmap(bitmap), kabo::ok);
}

}  // namespace
