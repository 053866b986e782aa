// SPDX-License-Identifier: MIT
// The portable conversion on bytes, as the web page calls it: the same
// database and the same codes as a conversion of files, checked in the same
// order, and a source of any length read as far as it matters.
#include "kabo/database.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>

#include "expected_database.h"
#include "test_files.h"

namespace {

using kabo_test::Bytes;
using kabo_test::make_bitmap;
using kabo_test::pattern;

struct Built {
    int result;
    Bytes database;
};

Built build(const Bytes& source, int is_midi, const char* description = "Logo")
{
    std::array<unsigned char, kabo::max_database_size> database;
    database.fill(0xEE);
    std::size_t size = 0;
    const int result = kabo::build_database(source, description, is_midi, kabo_test::june_2001, database, size);
    return {result, Bytes(database.begin(), database.begin() + static_cast<std::ptrdiff_t>(result == kabo::ok ? size : 0))};
}

TEST(BuildDatabase, GivesWhatAConversionOfTheFileWrites)
{
    kabo_test::TempDir dir;
    struct Case {
        const char* name;
        Bytes source;
        int is_midi;
    };
    const Case cases[] = {
        {"a bitmap", make_bitmap({200, 200, 1, 0}), 0},
        {"a melody of any bytes", pattern(300), 1},
        {"an empty melody", Bytes(), 1},
        {"the largest melody", pattern(kabo::max_record_size), 1},
        {"a melody one byte too big", pattern(kabo::max_record_size + 1), 1},
        {"an empty bitmap", Bytes(), 0},
        {"a bitmap too wide", make_bitmap({201, 10, 8, 0}), 0},
        {"a compressed bitmap", make_bitmap({10, 10, 8, 1}), 0},
        {"a bitmap of 24 bits", make_bitmap({10, 10, 24, 0}), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kabo_test::write_file(dir / "source", c.source);
        std::filesystem::remove(dir / "out.pdb");
        const int converted = kabo_test::convert(dir / "source", dir / "out.pdb", c.is_midi);
        const Built built = build(c.source, c.is_midi);
        EXPECT_EQ(built.result, converted);
        if (converted == kabo::ok) {
            EXPECT_EQ(built.database, kabo_test::read_file(dir / "out.pdb"));
        }
    }
}

TEST(BuildDatabase, ChecksTheBitmapBeforeTheSizeAndReadsNoFurtherThanItMust)
{
    // Too big and compressed: the bitmap's code, as for a file.
    Bytes compressed = make_bitmap({10, 10, 8, 1});
    compressed.resize(kabo::max_record_size + 5000, 0);
    EXPECT_EQ(build(compressed, 0).result, kabo::bitmap_compressed);
    // The first source_read_limit bytes tell all that a longer source would.
    const Bytes huge = pattern(kabo::source_read_limit + 100000);
    EXPECT_EQ(build(huge, 1).result, kabo::source_too_big);
    EXPECT_EQ(build(Bytes(huge.begin(), huge.begin() + kabo::source_read_limit), 1).result, kabo::source_too_big);
}

}  // namespace
