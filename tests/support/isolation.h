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

// What a check found: empty while everything held, else one line per fault.
class Findings {
public:
    // Notes `what` unless `held`.
    void expect(bool held, const std::string& what)
    {
        if (!held) text_ += what + "\n";
    }
    void skip(const std::string& why) { text_ = "skip: " + why; }
    const std::string& text() const { return text_; }
    bool skipped() const { return text_.rfind("skip: ", 0) == 0; }

private:
    std::string text_;
};

// Runs `body` in a forked child and returns what it found; a child that
// dies or ends without a report says so.
std::string in_child(const std::function<void(Findings&)>& body);

// As in_child, as the unprivileged user "nobody" (65534) when started as
// root, whom no file mode refuses; as the caller otherwise.
std::string as_nobody(const std::function<void(Findings&)>& body);

// As in_child, as user `uid` with primary group `gid` and the supplementary
// `groups`; started as root only (a skip otherwise).
std::string as_user(uid_t uid, gid_t gid, const std::vector<gid_t>& groups, const std::function<void(Findings&)>& body);

// As in_child, in a mount namespace of its own: as root directly, otherwise
// as root of a new user namespace. Reports a skip when neither is allowed.
std::string in_mount_namespace(const std::function<void(Findings&)>& body);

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

// Skips the test when `found` is a skip, else expects it to be empty.
#define EXPECT_HELD(found)                                                    \
    do {                                                                      \
        const std::string found_ = (found);                                   \
        if (found_.rfind("skip: ", 0) == 0) GTEST_SKIP() << found_.substr(6); \
        EXPECT_EQ(found_, "");                                                \
    } while (false)
