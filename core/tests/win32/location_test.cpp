// SPDX-License-Identifier: MIT
// What the destination's name leads to: the open file is found where it is,
// and a name counts as still leading to it only while it does.
#include "location.h"

#include <gtest/gtest.h>

#include "destination_fixture.h"
#include "kabo/win32/text.h"
#include "open_destination.h"

namespace {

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

}  // namespace
