// SPDX-License-Identifier: MIT
// The new file beside the destination: gone unless a commit names it, and
// gone too where the file it was to replace went meanwhile.
#include "replacement.h"

#include <gtest/gtest.h>

#include "destination_fixture.h"
#include "kabo/result.h"
#include "print_outcome.h"

namespace {

// The suite is named by the concern; the fixture is the shared one.
using Replacement = kabo_test::BitmapAndOldDestination;

TEST_F(Replacement, WithoutACommitLeavesNothing)
{
    {
        kabo::Replacement fresh;
        ASSERT_EQ(fresh.create(folder.wstring()), kabo::ok);
        ASSERT_EQ(fresh.write(kabo_test::pattern(500), kabo::KeptAttributes{}), kabo::ok);
        EXPECT_EQ(dir.entries().size(), 3u);
    }
    EXPECT_EQ(dir.entries().size(), 2u);
    EXPECT_EQ(kabo_test::read_file(destination), old);
}

TEST_F(Replacement, FileGoneMeanwhileStartsOverAndLeavesNothing)
{
    kabo::Replacement fresh;
    ASSERT_EQ(fresh.create(folder.wstring()), kabo::ok);
    ASSERT_EQ(fresh.write(kabo_test::pattern(500), kabo::KeptAttributes{}), kabo::ok);
    EXPECT_EQ(fresh.replace((folder / "gone.pdb").wstring(), kabo::FileIdentity{true, 1, 2}),
              kabo::Outcome::start_over());
    EXPECT_FALSE(kabo_test::exists(folder / "gone.pdb"));
    EXPECT_EQ(dir.entries().size(), 2u);
}

}  // namespace
