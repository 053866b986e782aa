// SPDX-License-Identifier: MIT
// The source is never the destination.
#include <windows.h>

#include <gtest/gtest.h>

#include "replace_fixture.h"

namespace {

namespace fs = std::filesystem;
using kabo_test::Bytes;
using kabo_test::ReplaceTest;

TEST_F(ReplaceTest, SourceAsDestinationIsRefused)
{
    EXPECT_EQ(kabo_test::convert(source, source), kabo::same_file);
    EXPECT_EQ(kabo_test::read_file(source), bitmap);
}

}  // namespace
