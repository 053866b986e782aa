// SPDX-License-Identifier: MIT
// What a conversion writes and what it refuses, the same on every platform.
#include "kabo/convert.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "expected_database.h"
#include "pdb_writer.h"
#include "test_files.h"

namespace {

using namespace kabo_test;

// --- What a conversion writes -------------------------------------------------

TEST(ConvertFile, LargestTwoColourBitmapBecomesTheWholeRecord)
{
    TempDir dir;
    // A row of 200 one-bit pixels takes 25 bytes, padded to 28, so 200 rows give 5600; 54 bytes of
    // headers and two palette colours of 4 bytes bring it to 5662.
    const Bytes bitmap = make_bitmap({200, 200, 1, 0});
    ASSERT_EQ(bitmap.size(), 5662u);
    write_file(dir / "logo.bmp", bitmap);

    ASSERT_EQ(convert(dir / "logo.bmp", dir / "logo.pdb", 0, "My Logo"), kabo::ok);

    const Bytes written = read_file(dir / "logo.pdb");
    // The record starts at offset 86, after the 78-byte header and one 8-byte record entry: 86 +
    // 5662 = 5748.
    EXPECT_EQ(written.size(), 5748u);
    EXPECT_EQ(written, database_of(bitmap, "My Logo", 0));
    EXPECT_EQ(read_file(dir / "logo.bmp"), bitmap) << "the source is never changed";
}

TEST(ConvertFile, MelodiesOfEverySizeThatFitsAreCopiedWhole)
{
    // 10240 bytes is the most a record may hold; 10241 is refused in the table below. An empty
    // melody is accepted, though an empty bitmap is not.
    for (std::size_t size : {0u, 1u, 54u, 10239u, 10240u}) {
        TempDir dir;
        const Bytes melody = pattern(size);
        write_file(dir / "ring.mid", melody);
        ASSERT_EQ(convert(dir / "ring.mid", dir / "ring.pdb", 1, "Ring"), kabo::ok) << size;
        EXPECT_EQ(read_file(dir / "ring.pdb"), database_of(melody, "Ring", 1)) << size;
    }
}

TEST(ConvertFile, ShortestAdmissibleBitmapIsItsTwoHeaders)
{
    TempDir dir;
    Bytes headers = make_bitmap({8, 8, 8, 0});
    // Cutting at 54 drops palette and pixels, and the conversion still succeeds: it does not check
    // that the pixels the headers promise are there.
    headers.resize(54);
    write_file(dir / "tiny.bmp", headers);
    ASSERT_EQ(convert(dir / "tiny.bmp", dir / "tiny.pdb", 0), kabo::ok);
    EXPECT_EQ(read_file(dir / "tiny.pdb").size(), 140u);
}

TEST(ConvertFile, AnyFileConvertsAsAMelodyUnexamined)
{
    TempDir dir;
    // As a bitmap this would be refused for its width, depth and compression; with is_midi at 1
    // none of these counts, only the size limit.
    const Bytes huge_bitmap = make_bitmap({300, 10, 24, 1});
    write_file(dir / "x.bmp", huge_bitmap);
    ASSERT_EQ(convert(dir / "x.bmp", dir / "x.pdb", 1), kabo::ok);
    EXPECT_EQ(read_file(dir / "x.pdb"), database_of(huge_bitmap, "Logo", 1));
}

TEST(ConvertFile, UsesTheCurrentTimeWithoutAClockGiven)
{
    TempDir dir;
    write_file(dir / "a.mid", pattern(3));
    // The clock is read on both sides of the conversion, since the second may change in between;
    // the stored date need only lie within the two.
    const std::uint32_t before = kabo::palm_date(std::time(nullptr));
    ASSERT_EQ(kabo::convert_file((dir / "a.mid").c_str(), (dir / "a.pdb").c_str(), "a", 1), kabo::ok);
    const std::uint32_t after = kabo::palm_date(std::time(nullptr));
    const Bytes db = read_file(dir / "a.pdb");
    // The creation date stands at offsets 36 to 39, highest byte first. The bytes are widened
    // before the shift, as a plain int could overflow at 24.
    const std::uint32_t date =
        std::uint32_t{db[36]} << 24 | std::uint32_t{db[37]} << 16 | std::uint32_t{db[38]} << 8 | db[39];
    EXPECT_GE(date, before);
    EXPECT_LE(date, after);
}

// --- Refusals leave everything as it was ----------------------------------------

struct Refusal {
    const char* name;
    Bytes source;
    int is_midi;
    int expected;
    friend void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }
};

class Refused : public testing::TestWithParam<Refusal> {};

TEST_P(Refused, DestinationAsItWas)
{
    TempDir dir;
    write_file(dir / "source", GetParam().source);
    const Bytes old = pattern(300);
    write_file(dir / "old.pdb", old);

    // An existing destination and a free name are both tried: the first must keep its bytes, the
    // second must not come into being.
    EXPECT_EQ(convert(dir / "source", dir / "old.pdb", GetParam().is_midi), GetParam().expected);
    EXPECT_EQ(convert(dir / "source", dir / "new.pdb", GetParam().is_midi), GetParam().expected);

    EXPECT_EQ(read_file(dir / "old.pdb"), old);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"old.pdb", "source"}));
}

// The codes also fix the order of the checks: 300 by 300 at 24 bits breaks the limits on
// dimensions, depth and size, and the dimensions answer. 200 by 200 at 8 bits passes the header
// checks, but its 40000 pixel bytes exceed 10240.
INSTANTIATE_TEST_SUITE_P(
    Table, Refused,
    testing::Values(Refusal{"headers_cut_short", Bytes(53, 0), 0, kabo::bitmap_header_incomplete},
                    Refusal{"empty_bitmap", Bytes(), 0, kabo::bitmap_header_incomplete},
                    Refusal{"too_wide", make_bitmap({201, 20, 1, 0}), 0, kabo::bitmap_too_large},
                    Refusal{"too_large_beats_too_big", make_bitmap({300, 300, 24, 0}), 0, kabo::bitmap_too_large},
                    Refusal{"compressed", make_bitmap({20, 20, 8, 1}), 0, kabo::bitmap_compressed},
                    Refusal{"true_colour", make_bitmap({20, 20, 24, 0}), 0, kabo::bitmap_wrong_depth},
                    Refusal{"admitted_but_too_big", make_bitmap({200, 200, 8, 0}), 0, kabo::source_too_big},
                    Refusal{"melody_one_byte_too_big", pattern(10241), 1, kabo::source_too_big},
                    Refusal{"midi_file_as_bitmap", pattern(100), 0, kabo::bitmap_too_large}),
    [](const testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

TEST(ConvertFile, SourceThatCannotBeOpenedOrReadIsRefused)
{
    TempDir dir;
    std::filesystem::create_directory(dir / "folder");
    for (int is_midi : {0, 1}) {
        EXPECT_EQ(convert(dir / "missing.bmp", dir / "out.pdb", is_midi), kabo::source_unreadable);
        EXPECT_EQ(convert("", dir / "out.pdb", is_midi), kabo::source_unreadable);
        // On POSIX a folder can be opened for reading and fails only at the read, a later step
        // than the missing file reaches.
        EXPECT_EQ(convert(dir / "folder", dir / "out.pdb", is_midi), kabo::source_unreadable);
    }
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"folder"});
}

}  // namespace
