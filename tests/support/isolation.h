// SPDX-License-Identifier: MIT
// Checks that run in a child process: as another user, or in a mount
// namespace of their own where they may mount small file systems.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace kabo_test {

// What a check in a child process came to.
struct ChildReport {
    std::string faults;       // one line a fault; empty while everything held
    std::string skip_reason;  // why the check could not run; empty where it ran
};

// What a check found, as it goes.
class Findings {
public:
    // Notes `what` unless `held`.
    void expect(bool held, const std::string& what)
    {
        if (!held) report_.faults += what + "\n";
    }
    // The check cannot run here, for `why`.
    void skip(const std::string& why) { report_.skip_reason = why; }
    const ChildReport& report() const { return report_; }

private:
    ChildReport report_;
};

// Runs `body` in a forked child and returns what it found; a child that
// dies or ends without a report says so.
ChildReport in_child(const std::function<void(Findings&)>& body);

// As in_child, as the unprivileged user "nobody" (65534) when started as
// root, whom no file mode refuses; as the caller otherwise.
ChildReport as_nobody(const std::function<void(Findings&)>& body);

// As in_child, as user `uid` with primary group `gid` and the supplementary
// `groups`; started as root only (a skip otherwise).
ChildReport as_user(uid_t uid, gid_t gid, const std::vector<gid_t>& groups, const std::function<void(Findings&)>& body);

// As in_child, in a mount namespace of its own: as root directly, otherwise
// as root of a new user namespace. Reports a skip when neither is allowed.
ChildReport in_mount_namespace(const std::function<void(Findings&)>& body);

// Mounts a tmpfs at `folder` with the given mount options ("size=64k").
bool mount_tmpfs(const std::string& folder, const std::string& options);

// Fills the file system of `folder`: with empty files until no inode is
// left when `inodes`, then with data until no block is left when `space`.
void fill_file_system(const std::string& folder, bool inodes, bool space);

bool is_root();

// A lower file-size limit for as long as it lives.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit lower = previous_;
        lower.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lower);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &previous_); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit previous_{};
};

}  // namespace kabo_test

// Skips the test where the child's check could not run, else expects it to
// have found no fault. A macro: a skip must come from the test's own body.
#define EXPECT_HELD(child_report)                                              \
    do {                                                                       \
        const ::kabo_test::ChildReport report_ = (child_report);               \
        if (!report_.skip_reason.empty()) GTEST_SKIP() << report_.skip_reason; \
        EXPECT_EQ(report_.faults, "");                                         \
    } while (false)
