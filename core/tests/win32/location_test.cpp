// SPDX-License-Identifier: MIT
// What the destination's name leads to: the open file is found where it is,
// and a name counts as still leading to it only while it does.
#include "location.h"

#include <gtest/gtest.h>

#include "destination_fixture.h"
#include "kabo/win32/text.h"
#include "open_destination.h"

namespace {

namespace fs = std::filesystem;

// The suite is named by the concern; the fixture is the shared one.
using Location = kabo_test::BitmapAndOldDestination;

kabo::Handle open_again(const std::filesystem::path& path)
{
    return kabo::open_existing(kabo::win32::long_path(path.wstring()));
}

TEST_F(Location, FindsTheOpenFileAndTellsWhenTheNameLeadsElsewhere)
{
    const kabo::Handle opened = open_again(destination);
    ASSERT_TRUE(opened);
    const kabo::FileIdentity identity = kabo::identity_of(opened.get());
    ASSERT_TRUE(identity.known);

    const std::optional<kabo::Location> found = kabo::locate(opened.get());
    ASSERT_TRUE(found);
    ASSERT_EQ(found->path.rfind(L"\\\\?\\", 0), 0u) << "not in the long form";
    EXPECT_TRUE(kabo::is_same_file(kabo::identity_of(open_again(found->path).get()), identity));
    EXPECT_TRUE(kabo::still_named(open_again(destination).get(), identity));

    ASSERT_TRUE(MoveFileW(destination.c_str(), (folder / "moved.pdb").c_str()));
    EXPECT_FALSE(kabo::still_named(open_again(destination).get(), identity));  // no file there
    kabo_test::write_file(destination, {'o', 't', 'h', 'e', 'r'});
    EXPECT_FALSE(kabo::still_named(open_again(destination).get(), identity));  // another file
    EXPECT_TRUE(kabo::still_named(open_again(folder / "moved.pdb").get(), identity));
}

// A folder may hold another spelling of the name where it lists one, or
// where it cannot be listed to the end; a folder that tells cases apart
// (every folder under Wine) may list both.
TEST_F(Location, TellsWhereTheFolderHoldsAnotherSpelling)
{
    const auto twin = [](const fs::path& path) {
        return kabo::may_have_case_twin(kabo::win32::long_path(path.wstring()));
    };
    EXPECT_FALSE(twin(destination));
    kabo_test::write_file(folder / "LOGO.PDB", {'o', 't', 'h', 'e', 'r'});
    const bool folder_tells_cases_apart =
        kabo_test::read_file(destination) != kabo_test::read_file(folder / "LOGO.PDB");
    EXPECT_EQ(twin(destination), folder_tells_cases_apart);
    EXPECT_TRUE(twin(folder / "no such folder" / "logo.pdb"));  // cannot be listed
}

}  // namespace
