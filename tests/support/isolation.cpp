// SPDX-License-Identifier: MIT
#include "isolation.h"

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace kabo_test {
namespace {

// The flush is what hands the text to the kernel, so a refusal by a file under /proc shows only
// after it.
bool write_text(const std::string& path, const std::string& text)
{
    std::ofstream out(path);
    out << text;
    return static_cast<bool>(out.flush());
}

// Runs `setup`, then `body` in a child; `setup` returns an empty text or
// the reason to skip. The child reports the reason to skip on its first
// line, its faults after it.
ChildReport run_child(const std::function<std::string()>& setup, const std::function<void(Findings&)>& body)
{
    int report[2];
    if (pipe(report) != 0) return {"no pipe for the child's report\n", ""};
    const pid_t child = fork();
    if (child == 0) {
        close(report[0]);
        Findings found;
        // `setup` runs after the fork, so the changes of user or namespace it makes stay in the
        // child and never reach the test process.
        if (const std::string why = setup(); !why.empty())
            found.skip(why);
        else
            body(found);
        const std::string text = found.report().skip_reason + "\n" + found.report().faults;
        const ssize_t written = write(report[1], text.data(), text.size());
        // _exit leaves out the exit handlers and the stdio buffers copied from the parent, which
        // would otherwise run or be printed twice.
        _exit(written == static_cast<ssize_t>(text.size()) ? 0 : 1);
    }
    // While the parent holds a write end of its own, the read loop below would never see the end
    // of the pipe.
    close(report[1]);
    std::string text;
    char chunk[512];
    // The pipe is drained before waitpid: a child whose report is larger than the pipe holds would
    // block in write, with the parent waiting for it forever.
    for (ssize_t n; (n = read(report[0], chunk, sizeof chunk)) > 0;) text.append(chunk, static_cast<std::size_t>(n));
    close(report[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ChildReport got;
    const std::size_t end_of_reason = text.find('\n');
    // Without a line end the child died before it reported, and only its status below tells of
    // that.
    if (end_of_reason != std::string::npos) {
        got.skip_reason = text.substr(0, end_of_reason);
        got.faults = text.substr(end_of_reason + 1);
    }
    // The number is the raw wait status, not the exit code: an exit with 1 reads as 256.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        got.faults += "the child ended with status " + std::to_string(status) + "\n";
    return got;
}

}  // namespace

bool is_root() { return geteuid() == 0; }

ChildReport in_child(const std::function<void(Findings&)>& body)
{
    return run_child([] { return std::string(); }, body);
}

ChildReport as_user(uid_t uid, gid_t gid, const std::vector<gid_t>& groups, const std::function<void(Findings&)>& body)
{
    return run_child(
        [&] {
            if (geteuid() != 0) return std::string("needs root to act as another user");
            // setuid comes last, since it gives up the root rights that setgroups and setgid need.
            if (setgroups(groups.size(), groups.data()) != 0 || setgid(gid) != 0 || setuid(uid) != 0)
                return "cannot become user " + std::to_string(uid);
            // The test's folders lie in the temporary folder; a private one
            // (TMPDIR in a home folder) keeps another user out of them.
            std::error_code unreachable;
            const std::string temporary = std::filesystem::temp_directory_path(unreachable).string();
            // access checks with the real user id, which setuid has changed along with the
            // effective one.
            if (unreachable || access(temporary.c_str(), X_OK) != 0)
                return "the user " + std::to_string(uid) +
                       " cannot enter the temporary folder (set TMPDIR to one it can)";
            return std::string();
        },
        body);
}

// Root passes most permission checks, so it has to become another user first; any other caller
// runs the body as itself.
ChildReport as_nobody(const std::function<void(Findings&)>& body)
{
    if (geteuid() != 0) return in_child(body);
    return as_user(65534, 65534, {}, body);
}

ChildReport in_mount_namespace(const std::function<void(Findings&)>& body)
{
    return run_child(
        [] {
            // The ids are read before unshare, because in a new user namespace they read as the
            // overflow id until a map is written.
            const uid_t uid = geteuid();
            const gid_t gid = getegid();
            if (uid == 0) {
                if (unshare(CLONE_NEWNS) != 0) return std::string("no mount namespace: ") + std::strerror(errno);
            }
            else {
                if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
                    return std::string("no user namespace: ") + std::strerror(errno);
                // The kernel takes an unprivileged gid_map only after setgroups is denied. The
                // line "0 1000 1" makes user 1000 outside appear as 0 inside, for one id.
                if (!write_text("/proc/self/setgroups", "deny") ||
                    !write_text("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
                    !write_text("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
                    return std::string("cannot map the user namespace");
            }
            // Where "/" is a shared mount, mounts made by the body would otherwise spread back to
            // the namespace it came from.
            if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
                return std::string("cannot make the mounts private");
            return std::string();
        },
        body);
}

bool mount_tmpfs(const std::string& folder, const std::string& options)
{
    return mount("kabo-test", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

// The loops end only when the file system refuses more, so `folder` belongs on a small mount with
// limits, such as one from mount_tmpfs.
void fill_file_system(const std::string& folder, bool inodes, bool space)
{
    if (inodes) {
        for (int i = 0;; ++i) {
            const int fd = open((folder + "/inode" + std::to_string(i)).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            if (fd < 0) break;
            // Closing each file keeps the limit on open descriptors from ending the loop before
            // the inodes run out.
            close(fd);
        }
    }
    if (space) {
        // Into an already open file, so that no new inode is needed.
        const int fd = open((folder + "/inode0").c_str(), O_WRONLY | O_APPEND);
        const int fallback = fd >= 0 ? fd : open((folder + "/space").c_str(), O_WRONLY | O_CREAT, 0644);
        const std::vector<char> block(4096, 'f');
        while (write(fallback, block.data(), block.size()) > 0) {}
        // Single bytes take up what is left once a whole block no longer fits.
        while (write(fallback, block.data(), 1) > 0) {}
        close(fallback);
    }
}

}  // namespace kabo_test
