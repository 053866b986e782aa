// SPDX-License-Identifier: MIT
// An existing destination that opened is replaced only while its name still
// leads to it; where the name has been taken since, nothing is written and
// the conversion starts over with what the name leads to now.
#include "replace_existing.h"

#include <gtest/gtest.h>

#include "destination_fixture.h"
#include "kabo/win32/text.h"
#include "location.h"
#include "open_destination.h"
#include "print_outcome.h"

namespace {

namespace fs = std::filesystem;
using kabo_test::Bytes;
using kabo_test::Meanwhile;

// One row of the table: what happens to the name between the opening and the write, and the
// outcome write_existing must then answer; a plain kabo::ok converts to an Outcome here.
struct NameCase {
    Meanwhile meanwhile;
    kabo::Outcome result;
};

class ReplaceExisting : public kabo_test::BitmapAndOldDestination, public ::testing::WithParamInterface<NameCase> {};

TEST_P(ReplaceExisting, OnlyWhileTheNameLeadsToTheFile)
{
    const std::wstring name = kabo::win32::long_path(destination.wstring());
    // Opened before the name is changed, so the handle keeps leading to the old file; opened
    // afterwards it would find the five-byte file, or none, and the row would not test a name that
    // moved away.
    kabo::Handle opened = kabo::open_existing(name);
    ASSERT_TRUE(opened);
    const kabo::Handle source_file(CreateFileW(source.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                               FILE_ATTRIBUTE_NORMAL, nullptr));
    const kabo::FileIdentity source_identity = kabo::identity_of(source_file.get());
    const Bytes other{'o', 't', 'h', 'e', 'r'};
    kabo_test::change_meanwhile(GetParam().meanwhile, destination, folder / "moved.pdb", other);
    const Bytes database = kabo_test::pattern(500);
    EXPECT_EQ(kabo::write_existing(opened, source_identity, database), GetParam().result);
    // Until its last handle is closed, a deleted file's name may stay in the folder, and the
    // single entry expected for the removed case would then be two.
    opened.close();
    // The counts include the bitmap: two is the bitmap and the database, so no helper file stays
    // behind; three adds moved.pdb; one means the removed destination was not made anew.
    switch (GetParam().meanwhile) {
    case Meanwhile::nothing:
        EXPECT_EQ(kabo_test::read_file(destination), database);
        EXPECT_EQ(dir.entries().size(), 2u);
        break;
    case Meanwhile::renamed_and_taken:
        EXPECT_EQ(kabo_test::read_file(destination), other);
        EXPECT_EQ(kabo_test::read_file(folder / "moved.pdb"), old);
        EXPECT_EQ(dir.entries().size(), 3u);
        break;
    case Meanwhile::removed: EXPECT_EQ(dir.entries().size(), 1u); break;
    }
}

INSTANTIATE_TEST_SUITE_P(Name, ReplaceExisting,
                         ::testing::Values(NameCase{Meanwhile::nothing, kabo::ok},
                                           NameCase{Meanwhile::renamed_and_taken, kabo::Outcome::start_over()},
                                           NameCase{Meanwhile::removed, kabo::Outcome::start_over()}));

}  // namespace
