// SPDX-License-Identifier: MIT
// Writing into the destination itself where another program holds it open
// in a way that allows a write but no replacement; refused where it allows
// no write, replaced where it allows that.
#include <windows.h>

#include <gtest/gtest.h>

#include <utility>

#include "destination_fixture.h"
#include "kabo/win32/text.h"
#include "open_destination.h"
#include "print_outcome.h"
#include "write_in_place.h"

namespace {

using kabo_test::Bytes;
namespace fs = std::filesystem;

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
    EXPECT_EQ(kabo_test::convert(source, destination, 0), holder.result);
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

// The rewrite itself leaves exactly the new bytes, whether the file grows,
// shrinks or keeps its size: never new bytes in front of an old tail.
TEST(WriteInPlace, RewriteLeavesExactlyTheNewBytes)
{
    for (const auto& [old_size, new_size] : {std::pair{300, 500}, std::pair{1500, 484}, std::pair{400, 400}}) {
        kabo_test::TempDir dir;
        const fs::path path = fs::path(dir.path()) / "logo.pdb";
        kabo_test::write_file(path, Bytes(static_cast<std::size_t>(old_size), 'o'));
        const Bytes contents = kabo_test::pattern(static_cast<std::size_t>(new_size));
        {
            kabo::Handle file = kabo::open_existing(kabo::win32::long_path(path.wstring()));
            ASSERT_TRUE(file);
            EXPECT_EQ(kabo::rewrite_in_place(file.get(), contents), kabo::ok);
        }
        EXPECT_EQ(kabo_test::read_file(path), contents) << old_size << " bytes rewritten with " << new_size;
    }
}

}  // namespace
