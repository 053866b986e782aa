// SPDX-License-Identifier: MIT
// What the destination's name leads to: the open file found behind a link,
// a name counted as still leading to it only while it does, the source
// recognised behind a name the kernel refused, and a spelling kept as given
// in a folder that tells cases apart.
#include "location.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "kabo/result.h"
#include "test_files.h"

namespace {

using kabo_test::Meanwhile;
using kabo_test::pattern;
using kabo_test::TempDir;
using kabo_test::write_file;

// These tests build real files, folders and links in a TempDir and check what the location
// functions answer about them. Expected identities come from stat, which follows links, so a link
// and the file behind it give the same status here. The parameterised test opens a file first,
// changes its name afterwards, and then asks whether the two still belong together. The other
// tests pass a path, or a folder descriptor with a name, straight to the function under test.
struct stat status_of(const std::string& path)
{
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status;
}

// One row: what happens to the name after the file was opened, and whether it should still count
// as leading to that file.
struct NamedCase {
    Meanwhile meanwhile;
    bool still_named;
};

class StillNamed : public ::testing::TestWithParam<NamedCase> {};

TEST_P(StillNamed, OnlyWhileTheNameLeadsToTheFile)
{
    TempDir dir;
    write_file(dir / "ring.pdb", pattern(30));
    // Opened before the change, because a descriptor stays with its file when the name is moved or
    // removed; the name alone could not tell the two apart.
    const kabo::UniqueFd fd(::open((dir / "ring.pdb").c_str(), O_WRONLY | O_CLOEXEC));
    ASSERT_TRUE(fd);
    kabo_test::change_meanwhile(GetParam().meanwhile, dir / "ring.pdb", dir / "moved.pdb", pattern(5));
    EXPECT_EQ(kabo::still_named((dir / "ring.pdb").c_str(), fd.get()), GetParam().still_named);
}

INSTANTIATE_TEST_SUITE_P(Location, StillNamed,
                         ::testing::Values(NamedCase{Meanwhile::nothing, true},
                                           NamedCase{Meanwhile::renamed_and_taken, false},
                                           NamedCase{Meanwhile::removed, false}));

TEST(Location, LocateFindsTheFileBehindALink)
{
    TempDir dir;
    ASSERT_EQ(::mkdir((dir / "sub").c_str(), 0700), 0);
    write_file(dir / "sub/target.pdb", pattern(30));
    // The link's text is relative, so it is resolved from the folder that holds the link and ends
    // in sub.
    ASSERT_EQ(::symlink("sub/target.pdb", (dir / "link.pdb").c_str()), 0);
    const kabo::UniqueFd fd(::open((dir / "link.pdb").c_str(), O_WRONLY | O_CLOEXEC));
    ASSERT_TRUE(fd);
    const std::optional<kabo::Location> where = kabo::locate(fd.get(), (dir / "link.pdb").c_str());
    ASSERT_TRUE(where);
    EXPECT_EQ(where->name, "target.pdb");
    struct stat folder {};
    ASSERT_EQ(::fstat(where->folder.get(), &folder), 0);
    // Folders are compared by identity, not by path text. The folder must be the target's, sub,
    // and not the one the link lies in.
    EXPECT_TRUE(kabo::is_same_file(folder, status_of(dir / "sub")));
}

TEST(Location, RefusalSaysWhetherTheNameIsTheSource)
{
    TempDir dir;
    write_file(dir / "ring.mid", pattern(10));
    write_file(dir / "other.pdb", pattern(20));
    ASSERT_EQ(::symlink("ring.mid", (dir / "link.pdb").c_str()), 0);
    const struct stat source = status_of(dir / "ring.mid");
    EXPECT_EQ(kabo::refusal((dir / "ring.mid").c_str(), source), kabo::same_file);
    EXPECT_EQ(kabo::refusal((dir / "link.pdb").c_str(), source), kabo::same_file);
    EXPECT_EQ(kabo::refusal((dir / "other.pdb").c_str(), source), kabo::destination_unopenable);
    EXPECT_EQ(kabo::refusal((dir / "missing.pdb").c_str(), source), kabo::destination_unopenable);
    // The status passed is the folder's own, so path and source match, yet the answer is not
    // same_file.
    EXPECT_EQ(kabo::refusal(dir.path().c_str(), status_of(dir.path())), kabo::destination_unopenable);  // a folder
}

TEST(Location, SpellingIsKeptAsGivenWhereCasesDiffer)
{
    TempDir dir;
    write_file(dir / "ring.pdb", pattern(10));
    // Two names that differ only in case can exist side by side here. "Ring.pdb" then equals
    // neither exactly and both when case is ignored, so picking either stored name would be wrong.
    write_file(dir / "RING.PDB", pattern(10));
    const kabo::UniqueFd folder(::open(dir.path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    EXPECT_EQ(kabo::stored_spelling(folder.get(), "ring.pdb"), "ring.pdb");
    EXPECT_EQ(kabo::stored_spelling(folder.get(), "Ring.pdb"), "Ring.pdb");  // no such file: as given
}

}  // namespace
