// SPDX-License-Identifier: MIT
// The source is never the destination.
#include <windows.h>

#include <gtest/gtest.h>

#include "destination_fixture.h"

namespace {

namespace fs = std::filesystem;
using kabo_test::Bytes;
// The suite is named by the concern; the fixture is the shared one.
using Source = kabo_test::BitmapAndOldDestination;

TEST_F(Source, SourceAsDestinationIsRefused)
{
    EXPECT_EQ(kabo_test::convert(source, source), kabo::same_file);
    EXPECT_EQ(kabo_test::read_file(source), bitmap);
}

}  // namespace
