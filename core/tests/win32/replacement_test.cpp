// SPDX-License-Identifier: MIT
// The new file beside the destination: what each commit answers, gone
// unless a commit names it, and the answers that send the caller another
// way where the folder or another program allows no replacement.
#include "replacement.h"

#include <gtest/gtest.h>

#include "commit_cases.h"
#include "destination_fixture.h"
#include "kabo/result.h"
#include "kabo/win32/text.h"
#include "location.h"
#include "open_destination.h"
#include "print_outcome.h"

namespace {

using namespace kabo_test;
namespace fs = std::filesystem;

std::wstring long_name(const fs::path& path) { return kabo::win32::long_path(path.wstring()); }

kabo::FileIdentity identity_at(const fs::path& path)
{
    return kabo::identity_of(kabo::open_existing(long_name(path)).get());
}

class Commits : public ::testing::TestWithParam<CommitCase> {};

TEST_P(Commits, AnswerAndLeaveTheFolderAsTheTableSays)
{
    const CommitCase& c = GetParam();
    TempDir dir;
    const fs::path folder = fs::path(dir.path()).make_preferred();
    const Bytes old = pattern(300), fresh = pattern(500), other{'o', 't', 'h', 'e', 'r'};
    write_file(folder / "ring.pdb", old);
    const kabo::FileIdentity expected = identity_at(folder / "ring.pdb");
    ASSERT_TRUE(expected.known);
    {
        kabo::Replacement next;
        ASSERT_EQ(next.create(long_name(folder)), kabo::ok);
        ASSERT_EQ(next.write(fresh, kabo::KeptAttributes{}), kabo::ok);
        change_meanwhile(c.meanwhile, folder / "ring.pdb", folder / "moved.pdb", other);
        const std::wstring name = long_name(folder / "ring.pdb");
        EXPECT_EQ(c.commit == Commit::link_as ? next.link_as(name) : next.replace(name, expected), c.expected);
    }
    EXPECT_EQ(dir.entries(), names_after(c));
    if (kabo_test::exists(folder / "ring.pdb")) {
        EXPECT_EQ(read_file(folder / "ring.pdb"), named_after(c, fresh, old, other));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Commits, ::testing::ValuesIn(commit_cases()), commit_case_name);

// The suite is named by the concern; the fixture is the shared one.
using Replacement = BitmapAndOldDestination;

TEST_F(Replacement, WithoutACommitLeavesNothing)
{
    {
        kabo::Replacement fresh;
        ASSERT_EQ(fresh.create(folder.wstring()), kabo::ok);
        ASSERT_EQ(fresh.write(pattern(500), kabo::KeptAttributes{}), kabo::ok);
        EXPECT_EQ(dir.entries().size(), 3u);
    }
    EXPECT_EQ(dir.entries().size(), 2u);
    EXPECT_EQ(read_file(destination), old);
}

// This platform's own: a folder that takes no new file, and another
// program that holds the old file open so that it may be written, not
// deleted, answer "rewrite", with nothing of the replacement's left.
TEST_F(Replacement, WhereNoReplacementIsAllowedAsksForARewrite)
{
    kabo::Replacement nowhere;
    EXPECT_EQ(nowhere.create(long_name(folder / "no such folder")), kabo::Outcome::rewrite());

    const kabo::FileIdentity expected = identity_at(destination);
    HANDLE held = CreateFileW(destination.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    {
        kabo::Replacement next;
        ASSERT_EQ(next.create(long_name(folder)), kabo::ok);
        ASSERT_EQ(next.write(pattern(500), kabo::KeptAttributes{}), kabo::ok);
        EXPECT_EQ(next.replace(long_name(destination), expected), kabo::Outcome::rewrite());
        EXPECT_EQ(dir.entries().size(), 2u);
    }
    CloseHandle(held);
    EXPECT_EQ(read_file(destination), old);
}

}  // namespace
