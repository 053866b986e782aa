// SPDX-License-Identifier: MIT
// Writing into the destination itself where it cannot be replaced: a shut
// folder, a bind mount, no free inode; a full disk or a size limit found
// before the first byte changes; rewrites at once never interleave.
#include "kabo/convert.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "at_once.h"
#include "expected_database.h"
#include "file_status.h"
#include "isolation.h"
#include "test_files.h"

namespace {

using namespace kabo_test;

// These tests take away what a replacement needs, such as a writable folder, a name that can be
// renamed over or a free inode, and check that the existing file is then written directly. Where a
// full disk or a size limit stands in the way, they require the old bytes to be intact instead.
// Folder permissions are shut before the conversion and opened again afterwards, so that the
// folder can be cleaned up. Most of the work runs in helpers that switch user or mount namespace
// and report through Findings.
TEST(WriteInPlace, FileInShutFolderIsRewrittenInPlace)
{
    TempDir dir;
    mkdir((dir / "shut").c_str(), 0755);
    write_file(dir / "ring.mid", pattern(10));
    write_file(dir / "shut/ring.pdb", pattern(20));
    chmod((dir / "shut/ring.pdb").c_str(), 0666);
    chmod(dir.path().c_str(), 0755);
    // Run by root, the folder belongs to root and its mode 0755 already shuts out another user.
    // Otherwise the tests' own user owns it and has to give up the write permission.
    if (!is_root()) chmod((dir / "shut").c_str(), 0555);

    EXPECT_HELD(as_nobody([&](Findings& found) {
        found.expect(convert(dir / "ring.mid", dir / "shut/ring.pdb", 1) == kabo::ok, "not written");
    }));
    chmod((dir / "shut").c_str(), 0755);
    EXPECT_EQ(read_file(dir / "shut/ring.pdb"), database_of(pattern(10), "Logo", 1));
}

TEST(WriteInPlace, BindMountedFileIsWrittenInPlace)
{
    TempDir dir;
    write_file(dir / "ring.mid", pattern(10));
    write_file(dir / "ring.pdb", pattern(30));
    write_file(dir / "behind.pdb", pattern(40));
    EXPECT_HELD(in_mount_namespace([&](Findings& found) {
        // A name that is a mount point cannot be renamed over, so the file mounted there can only
        // be written into.
        if (mount((dir / "behind.pdb").c_str(), (dir / "ring.pdb").c_str(), nullptr, MS_BIND, nullptr) != 0)
            return found.skip("cannot bind-mount a file");
        found.expect(convert(dir / "ring.mid", dir / "ring.pdb", 1) == kabo::ok, "not written");
        // Read under its other name: the bytes must have reached the mounted file and not the one
        // covered by it.
        found.expect(read_file(dir / "behind.pdb") == database_of(pattern(10), "Logo", 1), "mounted file not written");
        found.expect(dir.entries().size() == 3, "a file was left behind");
    }));
}

TEST(WriteInPlace, InPlaceOverSizeLimitKeepsOldFile)
{
    TempDir dir;
    mkdir((dir / "shut").c_str(), 0755);
    const Bytes bitmap = kabo_test::make_bitmap({200, 200, 1, 0});
    write_file(dir / "logo.bmp", bitmap);
    const Bytes old = pattern(20);
    write_file(dir / "shut/logo.pdb", old);
    chmod((dir / "shut/logo.pdb").c_str(), 0666);
    chmod((dir / "logo.bmp").c_str(), 0644);
    chmod(dir.path().c_str(), 0755);
    if (!is_root()) chmod((dir / "shut").c_str(), 0555);

    EXPECT_HELD(as_nobody([&](Findings& found) {
        // The database of this bitmap has 5748 bytes, more than the 4096 allowed. Writing until
        // the limit stopped it would already have destroyed the 20 old bytes.
        FileSizeLimit limit(4096);
        found.expect(convert(dir / "logo.bmp", dir / "shut/logo.pdb", 0) == kabo::destination_unwritable,
                     "not refused");
    }));
    chmod((dir / "shut").c_str(), 0755);
    EXPECT_EQ(read_file(dir / "shut/logo.pdb"), old);
}

// One row: what the small file system lacks, the size limit in force and the result expected.
// PrintTo lets a failing test show the row's name instead of its raw bytes.
struct SmallFileSystemCase {
    const char* name;
    bool no_free_inode;
    bool no_free_space;
    rlim_t file_size_limit;  // 0: none
    int expected;
    friend void PrintTo(const SmallFileSystemCase& c, std::ostream* os) { *os << c.name; }
};

class SmallFileSystem : public testing::TestWithParam<SmallFileSystemCase> {};

// Replacing a 100-byte database by one of 5748 bytes on a 64 KiB tmpfs.
// Without a free inode the file is rewritten in place, which must find a
// full disk or the size limit before it changes the first byte.
TEST_P(SmallFileSystem, LosesNothing)
{
    const SmallFileSystemCase& c = GetParam();
    TempDir dir;
    const Bytes bitmap = kabo_test::make_bitmap({200, 200, 1, 0});
    write_file(dir / "logo.bmp", bitmap);
    mkdir((dir / "fs").c_str(), 0755);
    EXPECT_HELD(in_mount_namespace([&](Findings& found) {
        if (!mount_tmpfs(dir / "fs", "size=64k,nr_inodes=64")) return found.skip("cannot mount a tmpfs");
        const Bytes old = pattern(100);
        write_file(dir / "fs/logo.pdb", old);
        // Noted before the conversion, because only the inode tells a rewritten file from a
        // replaced one with the same content.
        const ino_t inode = status_of(dir / "fs/logo.pdb").st_ino;
        fill_file_system(dir / "fs", c.no_free_inode, c.no_free_space);
        // Listed after the filling, so whatever the filling added counts as already there and only
        // names left by the conversion make a difference.
        const std::vector<std::string> before = kabo_test::list_folder(dir / "fs");

        int result = 0;
        {
            // A 0 in the table becomes RLIM_INFINITY; passed on as it is, it would forbid every
            // write.
            FileSizeLimit limit(c.file_size_limit ? c.file_size_limit : RLIM_INFINITY);
            result = convert(dir / "logo.bmp", dir / "fs/logo.pdb", 0);
        }
        found.expect(result == c.expected, "result " + std::to_string(result));
        const Bytes now = read_file(dir / "fs/logo.pdb");
        if (c.expected == kabo::ok) {
            found.expect(now == database_of(bitmap, "Logo", 0), "not the new database");
            found.expect(status_of(dir / "fs/logo.pdb").st_ino == inode, "not rewritten in place");
        }
        else {
            // The size in the message tells a truncated or partly written file from one with other
            // content.
            found.expect(now == old, "the old file changed (" + std::to_string(now.size()) + " bytes)");
        }
        found.expect(kabo_test::list_folder(dir / "fs") == before, "a file was left behind");
    }));
}

// full_disk still has an inode for a new file but no room for its content. The single row that
// succeeds has room and lacks only the inode; adding a full disk or a limit of 4096 to it must
// turn success into a refusal.
INSTANTIATE_TEST_SUITE_P(
    Table, SmallFileSystem,
    testing::Values(SmallFileSystemCase{"full_disk", false, true, 0, kabo::destination_unwritable},
                    SmallFileSystemCase{"no_inode", true, false, 0, kabo::ok},
                    SmallFileSystemCase{"no_inode_full_disk", true, true, 0, kabo::destination_unwritable},
                    SmallFileSystemCase{"no_inode_size_limit", true, false, 4096, kabo::destination_unwritable}),
    [](const testing::TestParamInfo<SmallFileSystemCase>& info) { return std::string(info.param.name); });

TEST(WriteInPlace, FiftyRewritingInPlaceNeverInterleave)
{
    // Without a lock, two rewrites interleave within a few rounds.
    for (int round = 0; round < 40; ++round) {
        TempDir dir;
        chmod(dir.path().c_str(), 0777);
        mkdir((dir / "shut").c_str(), 0755);
        write_file(dir / "shut/ring.pdb", pattern(5000));
        chmod((dir / "shut/ring.pdb").c_str(), 0666);
        // As in the tests above, a shut folder forces all fifty to write into the same file, where
        // they could mix their bytes; replacements would each have had a file of their own.
        if (!is_root()) chmod((dir / "shut").c_str(), 0555);
        EXPECT_HELD(as_nobody([&](Findings& found) { convert_at_once(found, dir, dir / "shut/ring.pdb", 50); }));
        // Opened again in every round, since a user other than root could not remove the file from
        // a shut folder.
        chmod((dir / "shut").c_str(), 0755);
    }
}

}  // namespace
