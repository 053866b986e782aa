// SPDX-License-Identifier: MIT
// Symbolic links planted by another user in a sticky, world-writable folder
// such as /tmp: with the kernel's link protection on, the converter must
// refuse them exactly where a shell's "> link" is refused, and never create
// or replace the file they point at.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "expected_database.h"
#include "isolation.h"
#include "test_files.h"

namespace {

using kabo_test::as_nobody;
using kabo_test::Bytes;
using kabo_test::convert;
using kabo_test::database_of;
using kabo_test::exists;
using kabo_test::Findings;
using kabo_test::pattern;
using kabo_test::read_file;
using kabo_test::TempDir;
using kabo_test::write_file;

constexpr char protected_symlinks[] = "/proc/sys/fs/protected_symlinks";
// This must be the user that as_nobody switches to: tests below give folders to this id and expect
// the converter to create files in them.
constexpr uid_t nobody = 65534;
constexpr uid_t someone = 1234;

// Gives an empty string where the setting cannot be read, which SetUp takes as a reason to skip.
std::string read_setting()
{
    std::ifstream in(protected_symlinks);
    std::string value;
    in >> value;
    return value;
}

bool write_setting(const std::string& value)
{
    std::ofstream out(protected_symlinks);
    out << value;
    // The stream buffers the text, so a refusal by the kernel shows up at the flush. Testing the
    // stream before it would report success too early.
    return static_cast<bool>(out.flush());
}

// A sticky, world-writable folder like /tmp, and beside it a folder only
// its owner may enter, each with the source and a private database.
class PlantedLink : public testing::Test {
protected:
    void SetUp() override
    {
        if (!kabo_test::is_root()) GTEST_SKIP() << "needs root to turn on link protection and to act as two users";
        // The setting applies to the whole system, so its old value is kept for TearDown. It stays
        // empty when the test is skipped for lack of root, and then nothing is written back.
        previous_ = read_setting();
        if (previous_.empty() || !write_setting("1")) GTEST_SKIP() << "cannot set " << protected_symlinks;
        mkdir((dir_ / "tmp").c_str(), 01777);
        // mkdir takes the umask off the mode, so 01777 could arrive as 01755. Without write
        // permission for others, the kernel's link protection would not apply to this folder.
        chmod((dir_ / "tmp").c_str(), 01777);
        mkdir((dir_ / "private").c_str(), 0700);
        // Other users need to pass through this folder to reach tmp and the source, while
        // `private` stays closed to them.
        chmod(dir_.path().c_str(), 0755);
        write_file(dir_ / "ring.mid", pattern(10));
        chmod((dir_ / "ring.mid").c_str(), 0644);
        write_file(dir_ / "private/secret.pdb", secret_);
        chmod((dir_ / "private/secret.pdb").c_str(), 0600);
    }
    void TearDown() override
    {
        // The kernel setting outlives this process, so it is restored after a failed test as well.
        if (!previous_.empty()) write_setting(previous_);
    }

    // A link at tmp/`name` to `target`, owned by `owner`.
    std::string plant(const std::string& name, const std::string& target, uid_t owner)
    {
        const std::string link = dir_ / ("tmp/" + name);
        EXPECT_EQ(symlink(target.c_str(), link.c_str()), 0);
        // lchown changes the owner of the link itself. chown would follow it and hand the target
        // to the planter, or fail where the link dangles. The link's owner is what the kernel
        // compares with the user following it and with the owner of the folder.
        EXPECT_EQ(lchown(link.c_str(), owner, owner), 0);
        return link;
    }

    TempDir dir_;
    const Bytes secret_ = pattern(77);
    std::string previous_;
};

// Root may open the private file directly, so file permissions cannot cause this refusal. It comes
// from following a link that belongs to nobody in a sticky folder that belongs to root.
TEST_F(PlantedLink, AtAnExistingFileIsRefusedForRoot)
{
    const std::string link = plant("ring.pdb", dir_ / "private/secret.pdb", nobody);
    EXPECT_EQ(convert(dir_ / "ring.mid", link, 1), kabo::destination_unopenable);
    EXPECT_EQ(read_file(dir_ / "private/secret.pdb"), secret_);
    EXPECT_EQ(kabo_test::list_folder(dir_ / "private"), std::vector<std::string>{"secret.pdb"});
}

// The target does not exist, but the refused link must not be taken for a missing destination:
// creating the file at the resolved path would bypass the protection.
TEST_F(PlantedLink, DanglingIntoRootsFolderCreatesNothing)
{
    const std::string link = plant("ring.pdb", dir_ / "private/planted.pdb", nobody);
    EXPECT_EQ(convert(dir_ / "ring.mid", link, 1), kabo::destination_unopenable);
    EXPECT_FALSE(exists(dir_ / "private/planted.pdb"));
    EXPECT_EQ(kabo_test::list_folder(dir_ / "tmp"), std::vector<std::string>{"ring.pdb"});
}

TEST_F(PlantedLink, ByOneUserAtAnothersFileIsRefused)
{
    // nobody's own database in nobody's own folder, aimed at by someone's link.
    mkdir((dir_ / "home").c_str(), 0755);
    write_file(dir_ / "home/own.pdb", secret_);
    ASSERT_EQ(chown((dir_ / "home").c_str(), nobody, nobody), 0);
    ASSERT_EQ(chown((dir_ / "home/own.pdb").c_str(), nobody, nobody), 0);
    const std::string link = plant("ring.pdb", dir_ / "home/own.pdb", someone);

    // nobody could write this file under its own name. Through the link it is refused, because the
    // link's owner, 1234, is neither the user following it nor root, who owns the folder.
    EXPECT_HELD(as_nobody([&](Findings& found) {
        found.expect(convert(dir_ / "ring.mid", link, 1) == kabo::destination_unopenable, "not refused");
    }));
    EXPECT_EQ(read_file(dir_ / "home/own.pdb"), secret_);
}

// The link's owner and the user following it are the same here, which the protection permits. This
// guards against refusing links in sticky folders altogether.
TEST_F(PlantedLink, OfTheUsersOwnIsFollowedAndStaysALink)
{
    mkdir((dir_ / "home").c_str(), 0755);
    ASSERT_EQ(chown((dir_ / "home").c_str(), nobody, nobody), 0);
    // A symbolic link can be made before its target exists. The first target is created below,
    // while the second is left for the converter to create.
    const std::string existing = plant("old.pdb", dir_ / "home/old.pdb", nobody);
    const std::string dangling = plant("new.pdb", dir_ / "home/new.pdb", nobody);
    write_file(dir_ / "home/old.pdb", pattern(5));
    ASSERT_EQ(chown((dir_ / "home/old.pdb").c_str(), nobody, nobody), 0);

    EXPECT_HELD(as_nobody([&](Findings& found) {
        found.expect(convert(dir_ / "ring.mid", existing, 1) == kabo::ok, "existing target not replaced");
        found.expect(convert(dir_ / "ring.mid", dangling, 1) == kabo::ok, "missing target not created");
    }));
    EXPECT_EQ(read_file(dir_ / "home/old.pdb"), database_of(pattern(10), "Logo", 1));
    EXPECT_EQ(read_file(dir_ / "home/new.pdb"), database_of(pattern(10), "Logo", 1));
    EXPECT_TRUE(S_ISLNK(kabo_test::status_of(existing).st_mode));
}

TEST_F(PlantedLink, LoopIsRefused)
{
    // Both links belong to root, who also follows them and owns the folder, so link protection
    // lets them through. The refusal is due to the loop itself, as a.pdb and b.pdb point at each
    // other.
    const std::string first = plant("a.pdb", dir_ / "tmp/b.pdb", 0);
    plant("b.pdb", first, 0);
    EXPECT_EQ(convert(dir_ / "ring.mid", first, 1), kabo::destination_unopenable);
    EXPECT_EQ(kabo_test::list_folder(dir_ / "tmp"), (std::vector<std::string>{"a.pdb", "b.pdb"}));
}

}  // namespace
