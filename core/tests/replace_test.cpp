// SPDX-License-Identifier: MIT
// Replacing an existing destination: what the new file keeps, where it is
// rewritten in place instead, and that no failure that can be foreseen and
// no other user gets at the old or the new content.
#include <fcntl.h>
#include <grp.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "expected_database.h"
#include "file_status.h"
#include "isolation.h"
#include "test_files.h"

namespace {

using kabo_test::as_nobody;
using kabo_test::Bytes;
using kabo_test::convert;
using kabo_test::database_of;
using kabo_test::FileSizeLimit;
using kabo_test::fill_file_system;
using kabo_test::Findings;
using kabo_test::in_mount_namespace;
using kabo_test::is_root;
using kabo_test::mount_tmpfs;
using kabo_test::pattern;
using kabo_test::read_file;
using kabo_test::status_of;
using kabo_test::TempDir;
using kabo_test::write_file;

constexpr char access_acl[] = "system.posix_acl_access";
// A folder's default ACL is handed down to files created in it; it doesn't govern access to the
// folder itself.
constexpr char default_acl[] = "system.posix_acl_default";

// A POSIX ACL as the kernel stores it in its extended attribute: a version
// word, then (tag, permissions, id) entries in canonical order.
struct AclEntry {
    std::uint16_t tag;
    // Read is 4, write 2 and execute 1, so 6 means rw-.
    std::uint16_t perm;
    // Holds a user number for named_user; the other tags used here name no one and carry no_id.
    std::uint32_t id;
};
constexpr std::uint16_t user_obj = 0x01, named_user = 0x02, group_obj = 0x04, mask = 0x10, other = 0x20;
constexpr std::uint32_t no_id = 0xFFFFFFFFu;

// Four bytes of version and eight for each entry: the five entries of named_user_acl make 44
// bytes. The entries are written in the order given, so the caller has to keep the canonical one.
std::string acl_bytes(const std::vector<AclEntry>& entries)
{
    std::string bytes;
    auto put = [&](std::uint32_t value, int width) {
        // Lowest byte first, whatever the byte order of the machine: 1234 is 0x04D2 and becomes D2
        // 04 00 00.
        for (int i = 0; i < width; ++i) bytes.push_back(static_cast<char>(value >> (8 * i)));
    };
    put(2, 4);
    for (const AclEntry& e : entries) {
        put(e.tag, 2);
        put(e.perm, 2);
        put(e.id, 4);
    }
    return bytes;
}

// The attribute's bytes, or "" when the file has none.
std::string attribute(const std::string& path, const char* name)
{
    char value[1024];
    const ssize_t size = lgetxattr(path.c_str(), name, value, sizeof value);
    // Any error ends as "", not only a missing attribute, so a test that expects "" needs other
    // proof that ACLs work here.
    return size < 0 ? std::string() : std::string(value, static_cast<std::size_t>(size));
}

// user::rw- user:1234:rw- group::r-- mask::rw- other::---, which ls shows as 0660.
const std::string named_user_acl = acl_bytes(
    {{user_obj, 6, no_id}, {named_user, 6, 1234}, {group_obj, 4, no_id}, {mask, 6, no_id}, {other, 0, no_id}});

// A rename would put a file with its own permissions under the name, so the conversion has to
// carry the old ACL over to the new file.
TEST(Replaced, KeepsItsAccessAclAndGroupBits)
{
    TempDir dir;
    write_file(dir / "ring.mid", pattern(10));
    write_file(dir / "ring.pdb", pattern(20));
    // The mode is 0640 only until the ACL is set: its mask entry rw- then takes the place of the
    // group bits and makes it 0660.
    chmod((dir / "ring.pdb").c_str(), 0640);
    if (setxattr((dir / "ring.pdb").c_str(), access_acl, named_user_acl.data(), named_user_acl.size(), 0) != 0)
        GTEST_SKIP() << "this file system keeps no ACLs: " << std::strerror(errno);

    ASSERT_EQ(convert(dir / "ring.mid", dir / "ring.pdb", 1), kabo::ok);
    EXPECT_EQ(read_file(dir / "ring.pdb"), database_of(pattern(10), "Logo", 1));
    // Compared byte for byte, so a lost entry, another order or a changed permission all fail.
    EXPECT_EQ(attribute(dir / "ring.pdb", access_acl), named_user_acl) << "user 1234 keeps rw-";
    EXPECT_EQ(status_of(dir / "ring.pdb").st_mode & 07777, 0660u) << "the group bits are the ACL's mask";
    EXPECT_EQ(dir.entries().size(), 2u);
}

// A file newly made in this folder gets the entry for user 1234 from the default ACL. The old
// destination has no ACL, so its replacement must not keep the inherited one.
TEST(Replaced, WithoutAclGetsNoneFromTheFolder)
{
    TempDir dir;
    write_file(dir / "ring.mid", pattern(10));
    write_file(dir / "ring.pdb", pattern(20));
    chmod((dir / "ring.pdb").c_str(), 0640);
    // Set only after both files exist, so neither of them inherits it.
    if (setxattr(dir.path().c_str(), default_acl, named_user_acl.data(), named_user_acl.size(), 0) != 0)
        GTEST_SKIP() << "this file system keeps no ACLs: " << std::strerror(errno);

    ASSERT_EQ(convert(dir / "ring.mid", dir / "ring.pdb", 1), kabo::ok);
    EXPECT_EQ(attribute(dir / "ring.pdb", access_acl), "") << "user 1234 must not gain access";
    EXPECT_EQ(status_of(dir / "ring.pdb").st_mode & 07777, 0640u);

    // The counter-check: a destination that didn't exist does inherit, which proves that the
    // default ACL was in force and the empty result above means something.
    ASSERT_EQ(convert(dir / "ring.mid", dir / "new.pdb", 1), kabo::ok);
    EXPECT_NE(attribute(dir / "new.pdb", access_acl), "") << "a new file follows the default ACL";
}

// rename can't replace a file that is a mount point, so the conversion has to write into it.
TEST(Replaced, BindMountedFileIsWrittenInPlace)
{
    TempDir dir;
    write_file(dir / "ring.mid", pattern(10));
    write_file(dir / "ring.pdb", pattern(30));
    write_file(dir / "behind.pdb", pattern(40));
    EXPECT_HELD(in_mount_namespace([&](Findings& found) {
        if (mount((dir / "behind.pdb").c_str(), (dir / "ring.pdb").c_str(), nullptr, MS_BIND, nullptr) != 0)
            return found.skip("cannot bind-mount a file");
        found.expect(convert(dir / "ring.mid", dir / "ring.pdb", 1) == kabo::ok, "not written");
        // The mounted file is also reachable by its own name, and there the new content must
        // appear; ring.pdb itself is hidden under the mount.
        found.expect(read_file(dir / "behind.pdb") == database_of(pattern(10), "Logo", 1), "mounted file not written");
        found.expect(dir.entries().size() == 3, "a file was left behind");
    }));
}

TEST(Replaced, ProcThatIsNotTheKernelsIsNotBelieved)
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
        std::filesystem::create_directories("/proc/self/fd");
        // A process gets the lowest free descriptor, so 64 links cover the numbers the conversion
        // is likely to use.
        for (int fd = 0; fd < 64; ++fd)
            std::filesystem::create_symlink(dir / "victim", "/proc/self/fd/" + std::to_string(fd));
        const int made = convert(dir / "ring.mid", dir / "new.pdb", 1);
        const int replaced = convert(dir / "ring.mid", dir / "old.pdb", 1);
        // Linking a nameless file into the folder through /proc/self/fd would here give the victim
        // a second name, and its link count would be 2.
        found.expect(status_of(dir / "victim").st_nlink == 1, "the unrelated file got another name");
        found.expect(read_file(dir / "victim") == pattern(50), "the unrelated file changed");
        // The new destination may fail here, but a success must be a real one; the replaced one
        // below has to succeed.
        found.expect(made != kabo::ok || read_file(dir / "new.pdb") == database_of(pattern(10), "Logo", 1),
                     "new destination reported written but is not the database");
        found.expect(replaced == kabo::ok && read_file(dir / "old.pdb") == database_of(pattern(10), "Logo", 1),
                     "replaced destination not written");
    }));
}

TEST(Replaced, PathLongerThanPathMaxIsWritten)
{
    // Folders nested deeper than PATH_MAX can only be reached step by step.
    TempDir dir;
    write_file(dir / "ring.mid", pattern(10));
    EXPECT_HELD(kabo_test::in_child([&](Findings& found) {
        // Each step adds 201 bytes with its slash, so 25 of them make 5025, beyond the 4096 of
        // PATH_MAX.
        const std::string step(200, 'd');
        int depth = 0;
        found.expect(chdir(dir.path().c_str()) == 0, "cannot enter the test folder");
        // depth counts only folders both made and entered, so the way back at the end takes just
        // as many steps.
        for (; depth < 25 && mkdir(step.c_str(), 0755) == 0 && chdir(step.c_str()) == 0; ++depth) {}
        found.expect(depth == 25, "cannot nest the folders");
        // Relative names from here on, as the full path would be refused as too long.
        write_file("ring.pdb", pattern(50));
        found.expect(convert(dir / "ring.mid", "ring.pdb", 1) == kabo::ok, "existing file not replaced");
        found.expect(read_file("ring.pdb") == database_of(pattern(10), "Logo", 1), "wrong content");
        found.expect(convert(dir / "ring.mid", "new.pdb", 1) == kabo::ok, "new file not written");
        for (const char* name : {"new.pdb", "ring.pdb"}) unlink(name);
        // rmdir takes only empty folders, so a temporary file left in the deepest one makes the
        // first step fail.
        for (; depth > 0; --depth) found.expect(chdir("..") == 0 && rmdir(step.c_str()) == 0, "a file was left behind");
    }));
}

// --- Foreseeable failures leave the old file as it was --------------------------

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
        // Taken before the conversion and compared after it: the same number means the file was
        // rewritten, a different one that it was replaced.
        const ino_t inode = status_of(dir / "fs/logo.pdb").st_ino;
        fill_file_system(dir / "fs", c.no_free_inode, c.no_free_space);
        const std::vector<std::string> before = kabo_test::list_folder(dir / "fs");

        int result = 0;
        {
            // The limit ends with this block, before the file is read and the results are noted. 0
            // in the table becomes no limit.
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
            found.expect(now == old, "the old file changed (" + std::to_string(now.size()) + " bytes)");
        }
        found.expect(kabo_test::list_folder(dir / "fs") == before, "a file was left behind");
    }));
}

// full_disk keeps free inodes, so a temporary file can be made but not filled; the no_inode cases
// go through the rewrite in place, and just the one with space and no limit succeeds.
INSTANTIATE_TEST_SUITE_P(
    Table, SmallFileSystem,
    testing::Values(SmallFileSystemCase{"full_disk", false, true, 0, kabo::destination_unwritable},
                    SmallFileSystemCase{"no_inode", true, false, 0, kabo::ok},
                    SmallFileSystemCase{"no_inode_full_disk", true, true, 0, kabo::destination_unwritable},
                    SmallFileSystemCase{"no_inode_size_limit", true, false, 4096, kabo::destination_unwritable}),
    [](const testing::TestParamInfo<SmallFileSystemCase>& info) { return std::string(info.param.name); });

TEST(Replaced, InPlaceOverSizeLimitKeepsOldFile)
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
        // 4096 is less than the 5748 bytes needed but more than the 20 in place, so a write begun
        // too early would destroy the old content.
        FileSizeLimit limit(4096);
        found.expect(convert(dir / "logo.bmp", dir / "shut/logo.pdb", 0) == kabo::destination_unwritable,
                     "not refused");
    }));
    chmod((dir / "shut").c_str(), 0755);
    EXPECT_EQ(read_file(dir / "shut/logo.pdb"), old);
}

// --- Conversions at the same moment --------------------------------------------

// Starts `count` conversions onto `destination` at once, each from its own
// source of its own length, and reports any that failed and whether the
// destination ended as one whole database of them.
void convert_at_once(Findings& found, const TempDir& dir, const std::string& destination, int count)
{
    std::vector<std::string> sources;
    for (int i = 0; i < count; ++i) {
        sources.push_back(dir / ("ring" + std::to_string(i) + ".mid"));
        // Lengths run from 100 in steps of 37, up to 1913 for the last of fifty. No two sources
        // are alike, so the final content shows which conversion won.
        write_file(sources.back(), pattern(static_cast<std::size_t>(100 + 37 * i)));
    }
    // The pipe is a starting gate: nobody ever writes to it, and each child waits in read until
    // the last writing end is closed.
    int start[2];
    if (pipe(start) != 0) return found.expect(false, "no pipe");
    std::vector<pid_t> children;
    for (int i = 0; i < count; ++i) {
        const pid_t child = fork();
        if (child == 0) {
            // A child that kept its own copy of the writing end would wait for itself and hold up
            // the others.
            close(start[1]);
            char go;
            if (read(start[0], &go, 1) != 0) _exit(100);  // the end of the pipe starts them all
            // The exit status carries the result to the parent, which counts whatever isn't ok.
            _exit(convert(sources[static_cast<std::size_t>(i)], destination, 1));
        }
        children.push_back(child);
    }
    close(start[0]);
    // Closed only after the last fork, which lets all children go at once.
    close(start[1]);
    int failed = 0;
    for (const pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != kabo::ok) ++failed;
    }
    found.expect(failed == 0, std::to_string(failed) + " of " + std::to_string(count) + " conversions failed");
    const Bytes final = read_file(destination);
    bool whole = false;
    // Which conversion wins is left open; a mix of two databases equals none of them.
    for (int i = 0; i < count && !whole; ++i)
        whole = final == database_of(pattern(static_cast<std::size_t>(100 + 37 * i)), "Logo", 1);
    found.expect(whole, "the destination is none of the databases (" + std::to_string(final.size()) + " bytes)");
}

TEST(AtOnce, FiftyOntoOneNameAllSucceedAndOneWins)
{
    for (int round = 0; round < 5; ++round) {
        TempDir dir;
        // The old 5000 bytes match none of the sources, so a destination nobody wrote fails as
        // well.
        write_file(dir / "ring.pdb", pattern(5000));
        EXPECT_HELD(kabo_test::in_child([&](Findings& found) { convert_at_once(found, dir, dir / "ring.pdb", 50); }));
    }
}

TEST(AtOnce, FiftyRewritingInPlaceNeverInterleave)
{
    // Without a lock, two rewrites interleave within a few rounds.
    for (int round = 0; round < 40; ++round) {
        TempDir dir;
        // The inner folder is shut but the outer one is open, since convert_at_once, run through
        // as_nobody, creates its sources there.
        chmod(dir.path().c_str(), 0777);
        mkdir((dir / "shut").c_str(), 0755);
        write_file(dir / "shut/ring.pdb", pattern(5000));
        chmod((dir / "shut/ring.pdb").c_str(), 0666);
        if (!is_root()) chmod((dir / "shut").c_str(), 0555);
        EXPECT_HELD(as_nobody([&](Findings& found) { convert_at_once(found, dir, dir / "shut/ring.pdb", 50); }));
        chmod((dir / "shut").c_str(), 0755);
    }
}

// --- Nobody else sees the content ----------------------------------------------

TEST(Replaced, WatcherNeverOpensTheNewContent)
{
    if (!is_root()) GTEST_SKIP() << "needs root to run the watcher as another user";
    TempDir dir;
    chmod(dir.path().c_str(), 0755);
    write_file(dir / "ring.mid", pattern(5000));
    write_file(dir / "ring.pdb", pattern(20));
    // Only the owner may read the old file, and each new one must be closed to others from the
    // moment it has a name.
    chmod((dir / "ring.pdb").c_str(), 0600);
    constexpr int conversions = 300;

    int ready[2], verdict[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(verdict), 0);
    const pid_t watcher = fork();
    if (watcher == 0) {
        // Opens every name that appears in the folder the moment it appears.
        if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(1);
        const int events = inotify_init1(IN_CLOEXEC);
        if (events < 0) _exit(2);
        // 'r': watching; 's': the folder is out of this user's reach.
        const bool watching = inotify_add_watch(events, dir.path().c_str(), IN_CREATE | IN_MOVED_TO) >= 0;
        if (write(ready[1], watching ? "r" : "s", 1) != 1 || !watching) _exit(3);
        long names = 0, read_any = 0;
        alignas(inotify_event) char buffer[8192];
        // read blocks until something appears, and a batch is worked off to its end even after
        // "stop" is seen.
        for (bool stop = false; !stop;) {
            const ssize_t got = read(events, buffer, sizeof buffer);
            if (got <= 0) break;
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                // Records without a name, such as a queue overflow, name nothing to open.
                if (event->len == 0) continue;
                const std::string name = event->name;
                if (name == "stop") stop = true;
                ++names;
                const int fd = open((dir / name).c_str(), O_RDONLY);
                char byte;
                if (fd >= 0 && read(fd, &byte, 1) == 1) ++read_any;
                if (fd >= 0) close(fd);
            }
        }
        const std::string report = std::to_string(names) + " " + std::to_string(read_any);
        _exit(write(verdict[1], report.data(), report.size()) > 0 ? 0 : 4);
    }
    // Only the watcher holds the writing ends now: a watcher that dies ends
    // the reads instead of leaving them waiting.
    close(ready[1]);
    close(verdict[1]);
    char byte = 0;
    // Waits until the watch is set, since names that appear earlier would be missed; 0 means the
    // watcher has died.
    const ssize_t got = read(ready[0], &byte, 1);
    if (got == 1 && byte == 's') {
        waitpid(watcher, nullptr, 0);
        for (int fd : {ready[0], verdict[0]}) close(fd);
        GTEST_SKIP() << "the user nobody cannot reach " << dir.path() << " (is TMPDIR private?)";
    }
    ASSERT_EQ(got, 1) << "the watcher ended before it watched";
    for (int i = 0; i < conversions; ++i) ASSERT_EQ(convert(dir / "ring.mid", dir / "ring.pdb", 1), kabo::ok);
    // The last name to appear ends the watcher. It raises the count by one, but being empty it can
    // never count as read.
    write_file(dir / "stop", {});
    int status = 0;
    waitpid(watcher, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    char report[64] = {};
    ASSERT_GT(read(verdict[0], report, sizeof report - 1), 0);
    long names = 0, read_any = 0;
    ASSERT_EQ(std::sscanf(report, "%ld %ld", &names, &read_any), 2);
    EXPECT_GE(names, conversions) << "the watcher saw the names as they appeared";
    EXPECT_EQ(read_any, 0) << "another user read a new database";
    EXPECT_EQ(status_of(dir / "ring.pdb").st_mode & 07777, 0600u);
    for (int fd : {ready[0], verdict[0]}) close(fd);
}

}  // namespace
