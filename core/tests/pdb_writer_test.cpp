// SPDX-License-Identifier: MIT
#include "pdb_writer.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "expected_database.h"

namespace {

using kabo::pdb_header_size;
using kabo_test::june_2001;
using kabo::record_entry_size;
using Header = std::array<unsigned char, pdb_header_size>;


// Uses EXPECT because a fatal ASSERT cannot stand in a function that returns a value; the header
// is handed back even after a failed check.
Header header_for(const char* description, int is_midi, std::time_t now = june_2001)
{
    Header h;
    h.fill(0xEE);  // every byte must be written, none left over
    EXPECT_EQ(kabo::write_pdb_header(h, description, is_midi, now), 0);
    return h;
}

std::vector<unsigned char> bytes(std::initializer_list<int> values)
{
    return std::vector<unsigned char>(values.begin(), values.end());
}

// The range is not checked here: from + count must not exceed the 78 bytes of the header.
std::vector<unsigned char> slice(const Header& h, std::size_t from, std::size_t count)
{
    return std::vector<unsigned char>(h.begin() + static_cast<long>(from), h.begin() + static_cast<long>(from + count));
}

TEST(PdbHeader, MelodyHeaderAndEntryMatchByteForByte)
{
    std::vector<unsigned char> expected;
    for (char c : std::string("Rock Song")) expected.push_back(static_cast<unsigned char>(c));
    // Each resize pads with zeros up to an absolute offset, so the fields must be appended in file
    // order: the 9 bytes of the name get 23 zeros, and the dates end at 48, which leaves 12 zeros
    // up to 60.
    expected.resize(32, 0);      // rest of the name
    expected.resize(36, 0);      // attributes, version
    for (int i = 0; i < 3; ++i)  // the three dates
        for (int b : {0xB7, 0x3C, 0x8B, 0x80}) expected.push_back(static_cast<unsigned char>(b));
    expected.resize(60, 0);  // modificationNumber, appInfoID, sortInfoID
    for (char c : std::string("SMIDKZT6")) expected.push_back(static_cast<unsigned char>(c));
    expected.resize(76, 0);    // uniqueIDSeed, nextRecordListID
    expected.push_back(0x00);  // numRecords
    expected.push_back(0x01);
    // The record's offset as four bytes, highest first, 0x56 being 86 = 78 + 8; then a zero
    // attribute byte and the three bytes of the record's ID.
    for (int b : {0x00, 0x00, 0x00, 0x56, 0x00, int{'K'}, int{'Z'}, int{'T'}})
        expected.push_back(static_cast<unsigned char>(b));

    // Header and entry go into one buffer, so the comparison also shows that together they fill
    // its 86 bytes without a gap.
    std::array<unsigned char, pdb_header_size + record_entry_size> front;
    front.fill(0xEE);
    kabo::write_pdb_header(std::span(front).first<pdb_header_size>(), "Rock Song", 1, june_2001);
    EXPECT_EQ(kabo::write_record_entry(std::span(front).last<record_entry_size>(), 86), 0);

    EXPECT_EQ(std::vector<unsigned char>(front.begin(), front.end()), expected);
}

TEST(PdbHeader, KindChangesOnlyTheTypeCode)
{
    const Header melody = header_for("Rock Song", 1);
    const Header bitmap = header_for("Rock Song", 0);
    EXPECT_EQ(slice(bitmap, 60, 4), bytes({'S', '2', '5', 'L'}));
    for (std::size_t i = 0; i < pdb_header_size; ++i) {
        if (i < 60 || i >= 64) {
            EXPECT_EQ(melody[i], bitmap[i]) << "offset " << i;
        }
    }
    // Not only 1 gives a melody: 2 and -1 do too.
    EXPECT_EQ(slice(header_for("x", 2), 60, 4), bytes({'S', 'M', 'I', 'D'}));
    EXPECT_EQ(slice(header_for("x", -1), 60, 4), bytes({'S', 'M', 'I', 'D'}));
}

TEST(PdbHeader, NameKeepsAtMost31BytesAndAlwaysEndsInNul)
{
    struct Case {
        std::string description;
        std::string stored;
    };
    const std::string thirty_one(31, 'n');
    // The name field has 32 bytes and the last stays NUL, so of these 40 digits the first 31 are
    // stored.
    const std::string forty = "0123456789012345678901234567890123456789";
    // A hex escape takes in every hex digit that follows it, so the letter after each one here
    // must not be one of a to f.
    const std::string high_bytes = "\xC4pfel \xE9t\xE9 \xFF";
    for (const Case& c : std::vector<Case>{
             {thirty_one, thirty_one}, {forty, forty.substr(0, 31)}, {"", ""}, {" ", " "}, {high_bytes, high_bytes}}) {
        const Header h = header_for(c.description.c_str(), 0);
        std::vector<unsigned char> expected(c.stored.begin(), c.stored.end());
        expected.resize(32, 0);
        EXPECT_EQ(slice(h, 0, 32), expected) << "description '" << c.description << "'";
    }
}

TEST(PdbHeader, DateCountsFrom1904AndWrapsModulo2To32)
{
    struct Case {
        std::time_t now;
        std::vector<unsigned char> date;
    };
    // 2212122495 + 2082844800 is 4294967295, the largest unsigned 32-bit value, and one second
    // more wraps to 0. Both times are beyond a signed 32-bit time_t.
    for (const Case& c : std::vector<Case>{
             {june_2001, bytes({0xB7, 0x3C, 0x8B, 0x80})},
             {0, bytes({0x7C, 0x25, 0xB0, 0x80})},           // 1970: 2082844800
             {2212122495, bytes({0xFF, 0xFF, 0xFF, 0xFF})},  // last second before the wrap
             {2212122496, bytes({0x00, 0x00, 0x00, 0x00})},  // 2040-02-06 06:28:16 UTC
         }) {
        const Header h = header_for("d", 1, c.now);
        for (std::size_t at : {36u, 40u, 44u}) EXPECT_EQ(slice(h, at, 4), c.date) << "time " << c.now << " at " << at;
    }
}

}  // namespace
