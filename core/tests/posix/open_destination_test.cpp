// SPDX-License-Identifier: MIT
// Opening the destination as a shell's "> path" would: links, FIFOs and
// descriptors, refused names, a /proc that is not the kernel's, paths
// beyond PATH_MAX.
#include "kabo/convert.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "expected_database.h"
#include "file_status.h"
#include "isolation.h"
#include "test_files.h"

namespace {

using namespace kabo_test;

// Each test prepares a destination of one kind, runs a whole conversion onto it, and then checks
// the result code, the bytes behind the name and the full list of names in the folder. The list
// matters as much as the code, since a leftover temporary file shows up only there. Tests that
// need another user, a private mount or another working directory run their body in a helper that
// gathers Findings, which EXPECT_HELD then judges in the test itself.
TEST(OpenDestination, UnopenableDestinationRefusedNoneMade)
{
    TempDir dir;
    write_file(dir / "ring.mid", pattern(10));
    mkdir((dir / "folder").c_str(), 0755);
    write_file(dir / "plain", pattern(5));
    // Each path fails for its own reason: a parent that does not exist, a folder in place of a
    // file, a plain file used as a folder, or a name of 300 bytes where 255 is the usual limit.
    for (const std::string& destination : {dir / "missing/out.pdb", dir / "folder", dir / "folder/", std::string(),
                                           dir / "plain/out.pdb", dir / std::string(300, 'n')}) {
        EXPECT_EQ(convert(dir / "ring.mid", destination, 1), kabo::destination_unopenable) << destination;
    }
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"folder", "plain", "ring.mid"}));
    EXPECT_TRUE(std::filesystem::is_empty(dir / "folder"));
}

TEST(OpenDestination, WriteProtectedDestinationIsStillRefused)
{
    TempDir dir;
    // Anyone may make and rename files in this folder, so replacing locked.pdb by a rename would
    // work. The refusal must therefore come from the file's own mode 0444.
    chmod(dir.path().c_str(), 0777);
    write_file(dir / "ring.mid", pattern(10));
    const Bytes old = pattern(20);
    write_file(dir / "locked.pdb", old);
    chmod((dir / "locked.pdb").c_str(), 0444);
    // Readable by everyone, so that an unreadable source cannot be what stops the conversion.
    chmod((dir / "ring.mid").c_str(), 0644);

    EXPECT_HELD(as_nobody([&](Findings& found) {
        found.expect(convert(dir / "ring.mid", dir / "locked.pdb", 1) == kabo::destination_unopenable, "not refused");
    }));
    EXPECT_EQ(read_file(dir / "locked.pdb"), old);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"locked.pdb", "ring.mid"}));
}

TEST(OpenDestination, SymlinkStaysAndItsTargetIsReplaced)
{
    TempDir dir;
    write_file(dir / "ring.mid", pattern(10));
    mkdir((dir / "real").c_str(), 0755);
    write_file(dir / "real/ring.pdb", pattern(7));
    ASSERT_EQ(symlink("real/ring.pdb", (dir / "chain1").c_str()), 0);
    // Two hops, one absolute and one relative: chain2 leads to chain1, which leads to
    // real/ring.pdb.
    ASSERT_EQ(symlink((dir / "chain1").c_str(), (dir / "chain2").c_str()), 0);
    // The target does not exist yet. The conversion has to create real/absent.pdb and must not put
    // a file in the link's place.
    ASSERT_EQ(symlink("real/absent.pdb", (dir / "dangling").c_str()), 0);

    ASSERT_EQ(convert(dir / "ring.mid", dir / "chain2", 1), kabo::ok);
    ASSERT_EQ(convert(dir / "ring.mid", dir / "dangling", 1), kabo::ok);

    for (const char* link : {"chain1", "chain2", "dangling"})
        EXPECT_TRUE(S_ISLNK(status_of(dir / link).st_mode)) << link;
    EXPECT_EQ(read_file(dir / "real/ring.pdb"), database_of(pattern(10), "Logo", 1));
    EXPECT_EQ(read_file(dir / "real/absent.pdb"), database_of(pattern(10), "Logo", 1));
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"chain1", "chain2", "dangling", "real", "ring.mid"}));
}

TEST(OpenDestination, FifoIsWrittenDirectly)
{
    TempDir dir;
    write_file(dir / "ring.mid", pattern(10));
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0644), 0);
    // Opening a FIFO for writing waits for a reader or fails without one, so the reader has to be
    // a process of its own.
    const pid_t reader = fork();
    if (reader == 0) {
        // Reads what arrives and writes it into a file for the test to check.
        const Bytes got = [&] {
            Bytes b;
            int fd = open((dir / "fifo").c_str(), O_RDONLY);
            unsigned char chunk[4096];
            // The read returns 0 once the last writer has closed the FIFO, which ends the loop.
            for (ssize_t n; (n = read(fd, chunk, sizeof chunk)) > 0;) b.insert(b.end(), chunk, chunk + n);
            return b;
        }();
        write_file(dir / "received", got);
        // Leaves without unwinding, so the child does not run the destructor of the TempDir that
        // the parent still uses.
        _exit(0);
    }
    EXPECT_EQ(convert(dir / "ring.mid", dir / "fifo", 1), kabo::ok);
    // The file "received" is complete only when the reader has ended, so the wait has to come
    // before the check.
    waitpid(reader, nullptr, 0);
    EXPECT_EQ(read_file(dir / "received"), database_of(pattern(10), "Logo", 1));
    EXPECT_TRUE(S_ISFIFO(status_of(dir / "fifo").st_mode));
}

TEST(OpenDestination, DescriptorLinkWritesAtItsOffset)
{
    // As /dev/stdout does: a link into /proc names a descriptor this process
    // holds; the database goes into that very open file where its offset
    // stands, as a program's output would, and nothing else changes.
    TempDir dir;
    write_file(dir / "ring.mid", pattern(10));
    // Much longer than offset and database together, so a truncated file would be noticed.
    const Bytes old = pattern(9000);
    write_file(dir / "behind", old);
    const int fd = open((dir / "behind").c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(lseek(fd, 100, SEEK_SET), 100);
    const ino_t inode = status_of(dir / "behind").st_ino;
    ASSERT_EQ(symlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), (dir / "stdout").c_str()), 0);

    EXPECT_EQ(convert(dir / "ring.mid", dir / "stdout", 1), kabo::ok);
    const Bytes database = database_of(pattern(10), "Logo", 1);
    // The offset belongs to the open file, not to the path. It moves here only if the conversion
    // wrote through this same open file; a fresh open of the path would have left it at 100.
    EXPECT_EQ(lseek(fd, 0, SEEK_CUR), static_cast<off_t>(100 + database.size())) << "the offset moved on";
    close(fd);

    Bytes expected(old.begin(), old.begin() + 100);
    expected.insert(expected.end(), database.begin(), database.end());
    // The size is taken before the insert runs. With a database of 96 bytes it is 196, so the old
    // bytes from 196 to 8999 follow and the total stays 9000.
    expected.insert(expected.end(), old.begin() + static_cast<std::ptrdiff_t>(expected.size()), old.end());
    // The same inode shows that the file was written into and not replaced by a new one under its
    // name.
    EXPECT_EQ(status_of(dir / "behind").st_ino, inode);
    EXPECT_EQ(read_file(dir / "behind"), expected);
    EXPECT_TRUE(S_ISLNK(status_of(dir / "stdout").st_mode));
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"behind", "ring.mid", "stdout"}));
}

TEST(OpenDestination, ProcThatIsNotTheKernelsIsNotBelieved)
{
    // Another folder mounted over /proc, whose descriptor "links" all point
    // at an unrelated file: neither a new nor a replaced destination may
    // become that file, or a link to it.
    TempDir dir;
    write_file(dir / "ring.mid", pattern(10));
    write_file(dir / "victim", pattern(50));
    write_file(dir / "old.pdb", pattern(30));
    EXPECT_HELD(in_mount_namespace([&](Findings& found) {
        if (!kabo_test::mount_tmpfs("/proc", "size=64k")) return found.skip("cannot mount over /proc");
        // The mounted file system starts out empty, so these are ordinary folders that merely
        // carry the names the kernel would use.
        std::filesystem::create_directories("/proc/self/fd");
        // Covers descriptors 0 to 63, so whichever low number the conversion gets, its path under
        // /proc/self/fd leads to the victim.
        for (int fd = 0; fd < 64; ++fd)
            std::filesystem::create_symlink(dir / "victim", "/proc/self/fd/" + std::to_string(fd));
        const int made = convert(dir / "ring.mid", dir / "new.pdb", 1);
        const int replaced = convert(dir / "ring.mid", dir / "old.pdb", 1);
        // Giving a new file its name by linking from /proc/self/fd would follow the false link
        // here and raise the victim's link count to 2.
        found.expect(status_of(dir / "victim").st_nlink == 1, "the unrelated file got another name");
        found.expect(read_file(dir / "victim") == pattern(50), "the unrelated file changed");
        // A new destination may fail without a working /proc, but success may be reported only if
        // the database is really there. The existing destination below has no such allowance and
        // must be written.
        found.expect(made != kabo::ok || read_file(dir / "new.pdb") == database_of(pattern(10), "Logo", 1),
                     "new destination reported written but is not the database");
        found.expect(replaced == kabo::ok && read_file(dir / "old.pdb") == database_of(pattern(10), "Logo", 1),
                     "replaced destination not written");
    }));
}

TEST(OpenDestination, PathLongerThanPathMaxIsWritten)
{
    // Folders nested deeper than PATH_MAX can only be reached step by step.
    TempDir dir;
    write_file(dir / "ring.mid", pattern(10));
    // The working directory belongs to the whole process, so the nesting is done in a child and
    // the test's own directory stays as it was.
    EXPECT_HELD(kabo_test::in_child([&](Findings& found) {
        const std::string step(200, 'd');
        int depth = 0;
        found.expect(chdir(dir.path().c_str()) == 0, "cannot enter the test folder");
        // Each step enters the folder it has just made, so no call sees more than 200 bytes. After
        // 25 steps the path has 25 × 201 = 5025 bytes more than the test folder's, beyond the 4096
        // of PATH_MAX.
        for (; depth < 25 && mkdir(step.c_str(), 0755) == 0 && chdir(step.c_str()) == 0; ++depth) {}
        found.expect(depth == 25, "cannot nest the folders");
        write_file("ring.pdb", pattern(50));
        found.expect(convert(dir / "ring.mid", "ring.pdb", 1) == kabo::ok, "existing file not replaced");
        found.expect(read_file("ring.pdb") == database_of(pattern(10), "Logo", 1), "wrong content");
        found.expect(convert(dir / "ring.mid", "new.pdb", 1) == kabo::ok, "new file not written");
        for (const char* name : {"new.pdb", "ring.pdb"}) unlink(name);
        // rmdir removes only empty folders, so climbing back up also proves that no temporary file
        // stayed beside the two files unlinked above.
        for (; depth > 0; --depth) found.expect(chdir("..") == 0 && rmdir(step.c_str()) == 0, "a file was left behind");
    }));
}

}  // namespace
