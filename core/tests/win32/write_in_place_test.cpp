// SPDX-License-Identifier: MIT
// Writing into the destination itself where another program holds it open
// in a way that allows a write but no replacement; refused where it allows
// no write, replaced where it allows that.
#include <windows.h>

#include <gtest/gtest.h>

#include "destination_fixture.h"

namespace {

// Another program holds the destination open with these sharing modes.
struct Holder {
    DWORD sharing;
    int result;
    bool replaced;  // else unchanged
};

class WriteInPlace : public kabo_test::BitmapAndOldDestination, public ::testing::WithParamInterface<Holder> {};

TEST_P(WriteInPlace, ConvertsAsAnotherProgramsSharingAllows)
{
    const Holder holder = GetParam();
    HANDLE held =
        CreateFileW(destination.wstring().c_str(), GENERIC_READ, holder.sharing, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(kabo_test::convert(source, destination), holder.result);
    CloseHandle(held);
    if (holder.replaced)
        EXPECT_EQ(kabo_test::database_record(kabo_test::read_file(destination)), bitmap);
    else
        EXPECT_EQ(kabo_test::read_file(destination), old);
    EXPECT_EQ(dir.entries().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Sharing, WriteInPlace,
                         ::testing::Values(Holder{FILE_SHARE_READ, kabo::destination_unopenable, false},
                                           Holder{FILE_SHARE_READ | FILE_SHARE_WRITE, kabo::ok, true},
                                           Holder{FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, kabo::ok,
                                                  true}));

}  // namespace
