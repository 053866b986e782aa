// SPDX-License-Identifier: MIT
// The new file that takes the destination's name only once complete: what
// each commit answers, its mode, a failed write, many at once onto one
// name, and nobody else reading it.
#include "replacement.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "at_once.h"
#include "commit_cases.h"
#include "expected_database.h"
#include "file_status.h"
#include "isolation.h"
#include "kabo/convert.h"
#include "print_outcome.h"
#include "test_files.h"

namespace {

using namespace kabo_test;

// The table test drives a Replacement by hand through create, write and one of its two commits,
// link_as or replace, with a change to the folder between write and commit. The later tests go
// through convert and look at modes, long names, size limits and many conversions at once. The
// last one sets another user's process to open each name as it appears. In all of them the
// folder's names are compared or counted afterwards, or the watcher reports on them.
class Commits : public ::testing::TestWithParam<CommitCase> {};

TEST_P(Commits, AnswerAndLeaveTheFolderAsTheTableSays)
{
    const CommitCase& c = GetParam();
    TempDir dir;
    const Bytes old = pattern(300), fresh = pattern(500), other{'o', 't', 'h', 'e', 'r'};
    write_file(dir / "ring.pdb", old);
    // Taken before the change, so that replace is given the file it expects under the name and the
    // name may lead elsewhere by then.
    const struct stat expected = status_of(dir / "ring.pdb");
    const kabo::UniqueFd folder(::open(dir.path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(folder);
    {
        // Lives in an inner block, so it is destroyed before the folder is listed; whatever a
        // refused commit had prepared must be gone by then.
        kabo::Replacement next(folder.get());
        ASSERT_EQ(next.create(0644), kabo::ok);
        // Written in full before the name is touched, so the change below falls between a finished
        // file and its commit.
        ASSERT_EQ(next.write(fresh, kabo::KeptAttributes{}), kabo::ok);
        change_meanwhile(c.meanwhile, dir / "ring.pdb", dir / "moved.pdb", other);
        EXPECT_EQ(
            c.commit == Commit::link_as ? next.link_as("ring.pdb") : next.replace("ring.pdb", expected, "ring.pdb"),
            c.expected);
    }
    EXPECT_EQ(dir.entries(), names_after(c));
    // Some outcomes leave no ring.pdb at all, and then there is no content to compare.
    if (exists(dir / "ring.pdb")) {
        EXPECT_EQ(read_file(dir / "ring.pdb"), named_after(c, fresh, old, other));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Commits, ::testing::ValuesIn(commit_cases()), commit_case_name);

// This platform's own: a folder that takes no new file answers "rewrite"
// (the old file may still be written) before anything is made.
TEST(Replacement, FolderThatTakesNoNewFileAsksForARewrite)
{
    TempDir dir;
    // Lets the other user pass through to the folder inside, whose missing write permission is the
    // point of the test.
    chmod(dir.path().c_str(), 0755);
    ASSERT_EQ(mkdir((dir / "shut").c_str(), 0555), 0);
    EXPECT_HELD(as_nobody([&](Findings& found) {
        const kabo::UniqueFd folder(::open((dir / "shut").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!folder) return found.skip("cannot open the folder");
        // Asks with the effective user's rights, which decide whether a file can be made. A user
        // who may write despite mode 0555 would not get the answer tested here.
        if (::faccessat(folder.get(), ".", W_OK, AT_EACCESS) == 0) return found.skip("this user may write any folder");
        kabo::Replacement next(folder.get());
        found.expect(next.create(0644) == kabo::Outcome::rewrite(), "not a rewrite");
        found.expect(list_folder(dir / "shut").empty(), "something was made");
    }));
}

TEST(Replacement, NewDestinationGetsTheUsualBitsLessTheUmask)
{
    for (mode_t mask : {022, 077, 002}) {
        TempDir dir;
        write_file(dir / "ring.mid", pattern(10));
        // umask can be read only by setting it, and it holds for the whole process. The old mask
        // is put back before the assertion, so a failure cannot leak it into later tests.
        const mode_t previous = umask(mask);
        const int result = convert(dir / "ring.mid", dir / "ring.pdb", 1);
        umask(previous);
        ASSERT_EQ(result, kabo::ok);
        // The mask 022 gives 0644, 077 gives 0600 and 002 gives 0664.
        EXPECT_EQ(status_of(dir / "ring.pdb").st_mode & 07777, 0666 & ~mask);
    }
}

TEST(Replacement, NameTooLongForTemporaryFailsCleanly)
{
    TempDir dir;
    write_file(dir / "ring.mid", pattern(10));
    const std::string longest = dir / std::string(255, 'n');  // the longest name a folder takes
    // A temporary name made by adding to this one would exceed 255 bytes, yet the conversion has
    // to succeed.
    ASSERT_EQ(convert(dir / "ring.mid", longest, 1), kabo::ok);
    EXPECT_EQ(read_file(longest).size(), 96u);
    // Only the source and the new database: nothing temporary is left.
    EXPECT_EQ(dir.entries().size(), 2u);
}

TEST(Replacement, WriteThatFailsIsReportedAndLosesNothing)
{
    struct Case {
        Bytes source;
        int is_midi;
        rlim_t limit;
    };
    // The bitmap's database has 5748 bytes and so passes the limit of 4096. The 10240 source bytes
    // alone pass 10000, and a limit of 0 lets no byte through.
    for (const Case& c : {Case{make_bitmap({200, 200, 1, 0}), 0, 4096},               // fails inside the write
                          Case{pattern(10240), 1, 10000}, Case{pattern(40), 1, 100},  // the one small write falls short
                          Case{pattern(40), 1, 0}}) {
        TempDir dir;
        write_file(dir / "source", c.source);
        const Bytes old = pattern(3);
        write_file(dir / "old.pdb", old);
        int replaced = 0;
        int created = 0;
        {
            // Set only after the source and the old file exist, and confined to this block, so it
            // touches the two conversions and not the checks.
            FileSizeLimit limit(c.limit);
            replaced = convert(dir / "source", dir / "old.pdb", c.is_midi);
            created = convert(dir / "source", dir / "new.pdb", c.is_midi);
        }
        EXPECT_EQ(replaced, kabo::destination_unwritable) << "limit " << c.limit;
        EXPECT_EQ(created, kabo::destination_unwritable) << "limit " << c.limit;
        EXPECT_EQ(read_file(dir / "old.pdb"), old);
        // new.pdb is absent: a failed first write must not leave a partial file under the
        // destination's name.
        EXPECT_EQ(dir.entries(), (std::vector<std::string>{"old.pdb", "source"}));
    }
}

TEST(Replacement, FiftyOntoOneNameAllSucceedAndOneWins)
{
    for (int round = 0; round < 5; ++round) {
        TempDir dir;
        write_file(dir / "ring.pdb", pattern(5000));
        // Repeated in a new folder each round, because a clash between processes depends on timing
        // and may not show in a single one.
        EXPECT_HELD(kabo_test::in_child([&](Findings& found) { convert_at_once(found, dir, dir / "ring.pdb", 50); }));
    }
}

TEST(Replacement, WatcherNeverOpensTheNewContent)
{
    if (!is_root()) GTEST_SKIP() << "needs root to run the watcher as another user";
    TempDir dir;
    chmod(dir.path().c_str(), 0755);
    write_file(dir / "ring.mid", pattern(5000));
    write_file(dir / "ring.pdb", pattern(20));
    // Only the owner may read the old file, so the watcher can read a byte only if a new file
    // appears with wider permissions, even for a moment.
    chmod((dir / "ring.pdb").c_str(), 0600);
    constexpr int conversions = 300;

    int ready[2], verdict[2];
    // The first pipe tells the parent that the watch is in place, the second carries the counts
    // back. Without the first, conversions could run before anyone was watching.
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
        // The bytes are read as inotify_event structures below, so the buffer needs their
        // alignment.
        alignas(inotify_event) char buffer[8192];
        for (bool stop = false; !stop;) {
            const ssize_t got = read(events, buffer, sizeof buffer);
            if (got <= 0) break;
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                // Events vary in length: the fixed part is followed by len bytes of name, padding
                // included. Skipping only the fixed part would take the name for the next event.
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                // An event without a name gives nothing to open.
                if (event->len == 0) continue;
                const std::string name = event->name;
                if (name == "stop") stop = true;
                ++names;
                const int fd = open((dir / name).c_str(), O_RDONLY);
                char byte;
                // Counts only when a byte really arrives. An empty file, such as "stop", can be
                // opened without being counted.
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
    const ssize_t got = read(ready[0], &byte, 1);
    if (got == 1 && byte == 's') {
        waitpid(watcher, nullptr, 0);
        for (int fd : {ready[0], verdict[0]}) close(fd);
        GTEST_SKIP() << "the user nobody cannot reach " << dir.path() << " (is TMPDIR private?)";
    }
    ASSERT_EQ(got, 1) << "the watcher ended before it watched";
    for (int i = 0; i < conversions; ++i) ASSERT_EQ(convert(dir / "ring.mid", dir / "ring.pdb", 1), kabo::ok);
    // inotify delivers events in order, so this name arrives after those of all the conversions
    // and ends the watcher's loop.
    write_file(dir / "stop", {});
    int status = 0;
    waitpid(watcher, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    // Zeroed, and read with one byte to spare, so sscanf finds an end to the text.
    char report[64] = {};
    ASSERT_GT(read(verdict[0], report, sizeof report - 1), 0);
    long names = 0, read_any = 0;
    ASSERT_EQ(std::sscanf(report, "%ld %ld", &names, &read_any), 2);
    // Guards the zero checked next: if the watcher had seen no names, it would have read nothing
    // either and proved nothing. Each of the 300 conversions has to show at least one name.
    EXPECT_GE(names, conversions) << "the watcher saw the names as they appeared";
    EXPECT_EQ(read_any, 0) << "another user read a new database";
    EXPECT_EQ(status_of(dir / "ring.pdb").st_mode & 07777, 0600u);
    for (int fd : {ready[0], verdict[0]}) close(fd);
}

}  // namespace
