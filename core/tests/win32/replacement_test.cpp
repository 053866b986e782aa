// SPDX-License-Identifier: MIT
// A new destination is whole and alone: no temporary left beside it.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "replace_fixture.h"

namespace {

namespace fs = std::filesystem;
using kabo_test::Bytes;
// The suite is named by the concern; the fixture is the shared one.
using Replacement = kabo_test::BitmapAndOldDestination;

TEST_F(Replacement, NewDestinationIsWholeAndAlone)
{
    fs::remove(destination);
    ASSERT_EQ(kabo_test::convert(source, destination), kabo::ok);
    const Bytes written = kabo_test::read_file(destination);
    ASSERT_EQ(written.size(), 86 + bitmap.size());
    EXPECT_EQ(std::string(written.begin(), written.begin() + 4), "Logo");
    EXPECT_EQ(kabo_test::database_record(written), bitmap);
    EXPECT_EQ(folder.entries().size(), 2u);  // no temporary left
}

}  // namespace
