// SPDX-License-Identifier: MIT
#include "kabo/convert.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "expected_database.h"
#include "file_status.h"
#include "isolation.h"
#include "test_files.h"

namespace {

using kabo_test::as_nobody;
using kabo_test::Bytes;
using kabo_test::convert;
using kabo_test::database_of;
using kabo_test::exists;
using kabo_test::FileSizeLimit;
using kabo_test::Findings;
using kabo_test::is_root;
using kabo_test::june_2001;
using kabo_test::make_bitmap;
using kabo_test::pattern;
using kabo_test::read_file;
using kabo_test::status_of;
using kabo_test::TempDir;
using kabo_test::write_file;

// --- What a conversion writes, where only POSIX can show it ------------------

TEST(ConvertFile, ReadsSourcesThatCannotSeek)
{
    for (int is_midi : {0, 1}) {
        TempDir dir;
        // The melody has exactly the largest size taken, so the reader must accept a full 10240
        // bytes from a source whose length it cannot ask for beforehand.
        const Bytes source = is_midi ? pattern(10240) : make_bitmap({200, 200, 1, 0});
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        // Both sources fit into the pipe's buffer, so no second writer is needed.
        ASSERT_EQ(write(ends[1], source.data(), source.size()), static_cast<ssize_t>(source.size()));
        // With this write end left open, the converter would wait for more bytes after the last
        // one and never see the end of the pipe.
        close(ends[1]);
        // The path names the pipe's read end, which stays open in this process until the
        // conversion is done.
        const std::string through_pipe = "/dev/fd/" + std::to_string(ends[0]);
        EXPECT_EQ(convert(through_pipe, dir / "out.pdb", is_midi), kabo::ok);
        close(ends[0]);
        EXPECT_EQ(read_file(dir / "out.pdb"), database_of(source, "Logo", is_midi));
    }
}

TEST(ConvertFile, UnopenableDestinationRefusedNoneMade)
{
    TempDir dir;
    write_file(dir / "ring.mid", pattern(10));
    mkdir((dir / "folder").c_str(), 0755);
    write_file(dir / "plain", pattern(5));
    // In turn: a parent folder that does not exist, a folder itself, the same with a trailing
    // slash, an empty path, a plain file used as a folder, and a name of 300 bytes, more than a
    // folder takes.
    for (const std::string& destination : {dir / "missing/out.pdb", dir / "folder", dir / "folder/", std::string(),
                                           dir / "plain/out.pdb", dir / std::string(300, 'n')}) {
        EXPECT_EQ(convert(dir / "ring.mid", destination, 1), kabo::destination_unopenable) << destination;
    }
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"folder", "plain", "ring.mid"}));
    EXPECT_TRUE(std::filesystem::is_empty(dir / "folder"));
}

TEST(ConvertFile, NameTooLongForTemporaryFailsCleanly)
{
    TempDir dir;
    write_file(dir / "ring.mid", pattern(10));
    const std::string longest = dir / std::string(255, 'n');  // the longest name a folder takes
    // A temporary name made by adding to this one would exceed the limit, yet the conversion must
    // succeed. The file has 86 + 10 = 96 bytes, and the two entries, source and result, show that
    // nothing else was left.
    ASSERT_EQ(convert(dir / "ring.mid", longest, 1), kabo::ok);
    EXPECT_EQ(read_file(longest).size(), 96u);
    EXPECT_EQ(dir.entries().size(), 2u);
}

TEST(ConvertFile, RefusesToWriteOverItsOwnSource)
{
    TempDir dir;
    const Bytes bitmap = make_bitmap({40, 40, 4, 0});
    write_file(dir / "logo.bmp", bitmap);
    mkdir((dir / "sub").c_str(), 0755);
    // A hard link is a second name for the same inode, with no path to resolve, so comparing path
    // strings, even resolved ones, would miss it. The identity of the opened files has to decide.
    ASSERT_EQ(link((dir / "logo.bmp").c_str(), (dir / "hard.bmp").c_str()), 0);
    ASSERT_EQ(symlink("logo.bmp", (dir / "soft.bmp").c_str()), 0);

    for (const std::string& destination :
         {dir / "logo.bmp", dir / "./logo.bmp", dir / "sub/../logo.bmp", dir / "hard.bmp", dir / "soft.bmp"}) {
        EXPECT_EQ(convert(dir / "logo.bmp", destination, 0), kabo::same_file) << destination;
        // The second call also reaches the source through a link and converts it as a melody, so
        // the refusal is shown to depend neither on the name used for the source nor on the kind
        // of conversion.
        EXPECT_EQ(convert(dir / "soft.bmp", destination, 1), kabo::same_file) << destination;
    }
    EXPECT_EQ(read_file(dir / "logo.bmp"), bitmap);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"hard.bmp", "logo.bmp", "soft.bmp", "sub"}));
    // Seeing a link here means that the name itself was not replaced by a regular file, which
    // reading its contents could not tell.
    EXPECT_TRUE(S_ISLNK(status_of(dir / "soft.bmp").st_mode));
}

// --- Replacing a destination ----------------------------------------------------

TEST(ConvertFile, ReplacedDestinationKeepsItsPermissionBits)
{
    // 0777 has bits that a usual umask takes from a new file, and 0600 lacks bits that a new file
    // would get, so the mode must be carried over from the old file explicitly.
    for (mode_t mode : {0600, 0640, 0604, 0777}) {
        TempDir dir;
        write_file(dir / "ring.mid", pattern(10));
        // The old file is far longer than the 96 bytes that replace it, so a leftover tail would
        // show in the comparison.
        write_file(dir / "ring.pdb", pattern(5000));
        chmod((dir / "ring.pdb").c_str(), mode);
        ASSERT_EQ(convert(dir / "ring.mid", dir / "ring.pdb", 1), kabo::ok);
        EXPECT_EQ(read_file(dir / "ring.pdb"), database_of(pattern(10), "Logo", 1));
        EXPECT_EQ(status_of(dir / "ring.pdb").st_mode & 07777, mode);
        EXPECT_EQ(dir.entries().size(), 2u);
    }
}

TEST(ConvertFile, NewDestinationGetsTheUsualBitsLessTheUmask)
{
    for (mode_t mask : {022, 077, 002}) {
        TempDir dir;
        write_file(dir / "ring.mid", pattern(10));
        const mode_t previous = umask(mask);
        const int result = convert(dir / "ring.mid", dir / "ring.pdb", 1);
        // The umask belongs to the whole process. It is put back before the assertion, which
        // leaves the test when it fails and would otherwise pass the changed mask on to later
        // tests.
        umask(previous);
        ASSERT_EQ(result, kabo::ok);
        // For example, 0666 less 022 gives 0644, and less 077 gives 0600.
        EXPECT_EQ(status_of(dir / "ring.pdb").st_mode & 07777, 0666 & ~mask);
    }
}

TEST(ConvertFile, SymlinkStaysAndItsTargetIsReplaced)
{
    TempDir dir;
    write_file(dir / "ring.mid", pattern(10));
    mkdir((dir / "real").c_str(), 0755);
    write_file(dir / "real/ring.pdb", pattern(7));
    // This target is relative, so it is resolved from the folder that holds the link, not from the
    // working directory. chain2 reaches it through chain1 by an absolute path, and dangling names
    // a file that does not exist yet.
    ASSERT_EQ(symlink("real/ring.pdb", (dir / "chain1").c_str()), 0);
    ASSERT_EQ(symlink((dir / "chain1").c_str(), (dir / "chain2").c_str()), 0);
    ASSERT_EQ(symlink("real/absent.pdb", (dir / "dangling").c_str()), 0);

    ASSERT_EQ(convert(dir / "ring.mid", dir / "chain2", 1), kabo::ok);
    // A link to a missing file must lead to that file being created at the target; the link is not
    // to be replaced by the database.
    ASSERT_EQ(convert(dir / "ring.mid", dir / "dangling", 1), kabo::ok);

    for (const char* link : {"chain1", "chain2", "dangling"})
        EXPECT_TRUE(S_ISLNK(status_of(dir / link).st_mode)) << link;
    EXPECT_EQ(read_file(dir / "real/ring.pdb"), database_of(pattern(10), "Logo", 1));
    EXPECT_EQ(read_file(dir / "real/absent.pdb"), database_of(pattern(10), "Logo", 1));
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"chain1", "chain2", "dangling", "real", "ring.mid"}));
}

TEST(ConvertFile, FifoIsWrittenDirectly)
{
    TempDir dir;
    write_file(dir / "ring.mid", pattern(10));
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0644), 0);
    // Opening a fifo for writing normally waits until a reader opens it, and the other way round,
    // so the two ends need separate processes.
    const pid_t reader = fork();
    if (reader == 0) {
        // Reads what arrives and writes it into a file for the test to check.
        const Bytes got = [&] {
            Bytes b;
            int fd = open((dir / "fifo").c_str(), O_RDONLY);
            unsigned char chunk[4096];
            // The loop ends when read returns 0, which happens once the converter has closed its
            // end. A descriptor left open there would keep the child waiting.
            for (ssize_t n; (n = read(fd, chunk, sizeof chunk)) > 0;) b.insert(b.end(), chunk, chunk + n);
            return b;
        }();
        write_file(dir / "received", got);
        // _exit leaves without running destructors or exit handlers, so the child neither touches
        // the parent's temporary folder nor carries on with the remaining tests.
        _exit(0);
    }
    EXPECT_EQ(convert(dir / "ring.mid", dir / "fifo", 1), kabo::ok);
    // The file `received` is complete once the child has ended, so it must not be read before
    // this.
    waitpid(reader, nullptr, 0);
    EXPECT_EQ(read_file(dir / "received"), database_of(pattern(10), "Logo", 1));
    EXPECT_TRUE(S_ISFIFO(status_of(dir / "fifo").st_mode));
}

TEST(ConvertFile, DescriptorLinkWritesAtItsOffset)
{
    // As /dev/stdout does: a link into /proc names a descriptor this process
    // holds; the database goes into that very open file where its offset
    // stands, as a program's output would, and nothing else changes.
    TempDir dir;
    write_file(dir / "ring.mid", pattern(10));
    const Bytes old = pattern(9000);
    write_file(dir / "behind", old);
    const int fd = open((dir / "behind").c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    // The offset is moved to 100 so that a write at the start, at the end or after truncation
    // would give different contents from the ones expected below.
    ASSERT_EQ(lseek(fd, 100, SEEK_SET), 100);
    // The inode number tells a write into this file from a replacement by a new file under the
    // same name.
    const ino_t inode = status_of(dir / "behind").st_ino;
    ASSERT_EQ(symlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), (dir / "stdout").c_str()), 0);

    EXPECT_EQ(convert(dir / "ring.mid", dir / "stdout", 1), kabo::ok);
    const Bytes database = database_of(pattern(10), "Logo", 1);
    // The offset belongs to the open file, not to the path. Opening the path anew would leave it
    // at 100; it has to stand at 100 + 96 = 196, so the bytes went through the descriptor held
    // here.
    EXPECT_EQ(lseek(fd, 0, SEEK_CUR), static_cast<off_t>(100 + database.size())) << "the offset moved on";
    close(fd);

    Bytes expected(old.begin(), old.begin() + 100);
    expected.insert(expected.end(), database.begin(), database.end());
    // `expected` holds 196 bytes at this point, so the old contents continue from byte 196. The
    // file keeps its length of 9000.
    expected.insert(expected.end(), old.begin() + static_cast<std::ptrdiff_t>(expected.size()), old.end());
    EXPECT_EQ(status_of(dir / "behind").st_ino, inode);
    EXPECT_EQ(read_file(dir / "behind"), expected);
    EXPECT_TRUE(S_ISLNK(status_of(dir / "stdout").st_mode));
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"behind", "ring.mid", "stdout"}));
}

TEST(ConvertFile, WriteThatFailsIsReportedAndLosesNothing)
{
    struct Case {
        Bytes source;
        int is_midi;
        rlim_t limit;
    };
    // Each database is longer than its limit: 5748 bytes against 4096, 10326 against 10000, and
    // 126 against 100 and 0. A write may therefore stop part of the way or fail at its first byte,
    // and both must be reported.
    for (const Case& c : {Case{make_bitmap({200, 200, 1, 0}), 0, 4096},               // fails inside the write
                          Case{pattern(10240), 1, 10000}, Case{pattern(40), 1, 100},  // the one small write falls short
                          Case{pattern(40), 1, 0}}) {
        TempDir dir;
        write_file(dir / "source", c.source);
        const Bytes old = pattern(3);
        // The test's files are written before the limit applies, as a limit of 0 would refuse even
        // these 3 bytes.
        write_file(dir / "old.pdb", old);
        int replaced = 0;
        int created = 0;
        {
            // The limit is confined to this block, so the assertions and their output run without
            // it.
            FileSizeLimit limit(c.limit);
            replaced = convert(dir / "source", dir / "old.pdb", c.is_midi);
            created = convert(dir / "source", dir / "new.pdb", c.is_midi);
        }
        EXPECT_EQ(replaced, kabo::destination_unwritable) << "limit " << c.limit;
        EXPECT_EQ(created, kabo::destination_unwritable) << "limit " << c.limit;
        EXPECT_EQ(read_file(dir / "old.pdb"), old);
        EXPECT_EQ(dir.entries(), (std::vector<std::string>{"old.pdb", "source"}));
    }
}

TEST(ConvertFile, WriteProtectedDestinationIsStillRefused)
{
    TempDir dir;
    // In a folder open to all, another user could put a new file in place of the protected one.
    // The refusal therefore has to come from the file's own mode, 0444.
    chmod(dir.path().c_str(), 0777);
    write_file(dir / "ring.mid", pattern(10));
    const Bytes old = pattern(20);
    write_file(dir / "locked.pdb", old);
    chmod((dir / "locked.pdb").c_str(), 0444);
    chmod((dir / "ring.mid").c_str(), 0644);

    // Permission bits do not hold root back, so the conversion runs as an unprivileged user.
    EXPECT_HELD(as_nobody([&](Findings& found) {
        found.expect(convert(dir / "ring.mid", dir / "locked.pdb", 1) == kabo::destination_unopenable, "not refused");
    }));
    EXPECT_EQ(read_file(dir / "locked.pdb"), old);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"locked.pdb", "ring.mid"}));
}

TEST(ConvertFile, FileInShutFolderIsRewrittenInPlace)
{
    TempDir dir;
    mkdir((dir / "shut").c_str(), 0755);
    write_file(dir / "ring.mid", pattern(10));
    write_file(dir / "shut/ring.pdb", pattern(20));
    // The file may be written by everyone, but the folder admits no new entries from the user who
    // converts. Neither a temporary file nor a rename is possible there, which leaves writing into
    // the old file.
    chmod((dir / "shut/ring.pdb").c_str(), 0666);
    chmod(dir.path().c_str(), 0755);
    // Under root the mode 0755 already keeps other users from adding entries. Otherwise the test's
    // own user owns the folder, and its write bit has to go as well.
    if (!is_root()) chmod((dir / "shut").c_str(), 0555);

    EXPECT_HELD(as_nobody([&](Findings& found) {
        found.expect(convert(dir / "ring.mid", dir / "shut/ring.pdb", 1) == kabo::ok, "not written");
    }));
    // Without the write bit, a user other than root could not remove the file from this folder
    // later.
    chmod((dir / "shut").c_str(), 0755);
    EXPECT_EQ(read_file(dir / "shut/ring.pdb"), database_of(pattern(10), "Logo", 1));
}

TEST(ConvertFile, RootKeepsTheOwnerOfAReplacedFile)
{
    if (!is_root()) GTEST_SKIP() << "only root can give a file to another owner";
    TempDir dir;
    write_file(dir / "ring.mid", pattern(10));
    write_file(dir / "ring.pdb", pattern(20));
    ASSERT_EQ(chown((dir / "ring.pdb").c_str(), 1234, 5678), 0);
    // The mode is set after the owner, because a change of owner may clear the set-id bits.
    chmod((dir / "ring.pdb").c_str(), 06750);

    ASSERT_EQ(convert(dir / "ring.mid", dir / "ring.pdb", 1), kabo::ok);
    const struct stat st = status_of(dir / "ring.pdb");
    EXPECT_EQ(st.st_uid, 1234u);
    EXPECT_EQ(st.st_gid, 5678u);
    EXPECT_EQ(st.st_mode & 07777, 06750u) << "the owner stayed, so the set-id bits may too";
}

// --- A replaced file keeps what a write into it would keep ------------------

struct KeptCase {
    // `writer` is the user who converts; `owner`, `group` and `mode` describe the old destination.
    // Owner and group must come out unchanged, while the mode must become `mode_after`.
    const char* name;
    uid_t writer;  // 0: root; another user has the old file's group among its groups
    uid_t owner;
    gid_t group;
    mode_t mode;
    mode_t mode_after;
    friend void PrintTo(const KeptCase& c, std::ostream* os) { *os << c.name; }
};

class Kept : public testing::TestWithParam<KeptCase> {};

TEST_P(Kept, AsAfterAWrite)
{
    const KeptCase& c = GetParam();
    if (!is_root()) GTEST_SKIP() << "needs root to make files of other users";
    TempDir dir;
    chmod(dir.path().c_str(), 0777);
    write_file(dir / "ring.mid", pattern(10));
    chmod((dir / "ring.mid").c_str(), 0644);
    write_file(dir / "ring.pdb", pattern(20));
    ASSERT_EQ(chown((dir / "ring.pdb").c_str(), c.owner, c.group), 0);
    ASSERT_EQ(chmod((dir / "ring.pdb").c_str(), c.mode), 0);

    // Just the conversion runs in a child under the writer's identity. Setup and checks stay with
    // root, who may change owners and look at any file.
    const auto body = [&](Findings& found) {
        found.expect(convert(dir / "ring.mid", dir / "ring.pdb", 1) == kabo::ok, "not written");
    };
    EXPECT_HELD(c.writer == 0 ? kabo_test::in_child(body) : kabo_test::as_user(c.writer, c.writer, {5678}, body));
    const struct stat st = status_of(dir / "ring.pdb");
    EXPECT_EQ(st.st_uid, c.owner);
    EXPECT_EQ(st.st_gid, c.group);
    EXPECT_EQ(st.st_mode & 07777, c.mode_after);
    EXPECT_EQ(read_file(dir / "ring.pdb"), database_of(pattern(10), "Logo", 1));
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"ring.mid", "ring.pdb"}));
}

// A write by a user other than root clears set-user-id, and set-group-id where the group may
// execute. So 06755 becomes 0755, while 06745, whose group digit 4 has no execute bit, keeps 02000
// and becomes 02745. Root's writes leave 06750 as it is.
INSTANTIATE_TEST_SUITE_P(Table, Kept,
                         testing::Values(KeptCase{"root_keeps_set_id_bits", 0, 1234, 5678, 06750, 06750},
                                         KeptCase{"owner_loses_set_id_bits", 4321, 4321, 4321, 06755, 0755},
                                         // Set-group-id without group execution marks mandatory locking.
                                         KeptCase{"owner_keeps_locking_bit", 4321, 4321, 4321, 06745, 02745},
                                         // Neither may give the file away: it is rewritten in place.
                                         KeptCase{"group_co_writer", 4321, 1234, 5678, 0664, 0664},
                                         KeptCase{"other_user", 4321, 1234, 5678, 06777, 0777}),
                         [](const testing::TestParamInfo<KeptCase>& info) { return std::string(info.param.name); });

TEST(Replaced, KeepsUserAttributesNotCapabilities)
{
    TempDir dir;
    write_file(dir / "ring.mid", pattern(10));
    write_file(dir / "ring.pdb", pattern(20));
    const std::string tag = "blue";
    // Not every file system takes user attributes, so a failure here skips the test instead of
    // failing it.
    if (setxattr((dir / "ring.pdb").c_str(), "user.kabo.tag", tag.data(), tag.size(), 0) != 0)
        GTEST_SKIP() << "the temporary folder takes no user attributes: " << std::strerror(errno);
    // A file capability (version 2: CAP_NET_RAW permitted), which any write takes away.
    const unsigned char capability[20] = {0x01, 0x00, 0x00, 0x02, 0x00, 0x20};
    // Setting a capability needs privileges. Where it cannot be set, the test still checks the
    // user attribute and leaves out the last expectation.
    const bool capable =
        is_root() && setxattr((dir / "ring.pdb").c_str(), "security.capability", capability, sizeof capability, 0) == 0;

    ASSERT_EQ(convert(dir / "ring.mid", dir / "ring.pdb", 1), kabo::ok);
    char value[16] = {};
    // getxattr returns the length of the value, 4 for "blue", and adds no terminating zero. The
    // zero-filled array supplies it for the string built below.
    EXPECT_EQ(getxattr((dir / "ring.pdb").c_str(), "user.kabo.tag", value, sizeof value), 4);
    EXPECT_EQ(std::string(value), tag);
    if (capable) {
        // With a size of 0 the call asks just for the value's length, so a negative result means
        // that the attribute cannot be found any more.
        EXPECT_LT(getxattr((dir / "ring.pdb").c_str(), "security.capability", nullptr, 0), 0);
    }
}

}  // namespace
