// SPDX-License-Identifier: MIT
// What a replaced file keeps of the old one: what a write into it would keep
// (bits, owner, set-id bits, user attributes, the access ACL), and nothing more.
#include "kabo/convert.h"

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "expected_database.h"
#include "file_status.h"
#include "isolation.h"
#include "test_files.h"

namespace {

using namespace kabo_test;

TEST(KeepAttributes, ReplacedDestinationKeepsItsPermissionBits)
{
    for (mode_t mode : {0600, 0640, 0604, 0777}) {
        TempDir dir;
        write_file(dir / "ring.mid", pattern(10));
        // The old file is far longer than the 96 bytes that replace it, so a tail left over from
        // it would fail the comparison below.
        write_file(dir / "ring.pdb", pattern(5000));
        chmod((dir / "ring.pdb").c_str(), mode);
        ASSERT_EQ(convert(dir / "ring.mid", dir / "ring.pdb", 1), kabo::ok);
        EXPECT_EQ(read_file(dir / "ring.pdb"), database_of(pattern(10), "Logo", 1));
        EXPECT_EQ(status_of(dir / "ring.pdb").st_mode & 07777, mode);
        EXPECT_EQ(dir.entries().size(), 2u);
    }
}

TEST(KeepAttributes, RootKeepsTheOwnerOfAReplacedFile)
{
    if (!is_root()) GTEST_SKIP() << "only root can give a file to another owner";
    TempDir dir;
    write_file(dir / "ring.mid", pattern(10));
    write_file(dir / "ring.pdb", pattern(20));
    // The owner is set before the mode, here and in the table's test: on Linux a chown clears the
    // set-id bits of an executable file, so the other order would lose them before the conversion
    // starts.
    ASSERT_EQ(chown((dir / "ring.pdb").c_str(), 1234, 5678), 0);
    chmod((dir / "ring.pdb").c_str(), 06750);

    ASSERT_EQ(convert(dir / "ring.mid", dir / "ring.pdb", 1), kabo::ok);
    const struct stat st = status_of(dir / "ring.pdb");
    EXPECT_EQ(st.st_uid, 1234u);
    EXPECT_EQ(st.st_gid, 5678u);
    EXPECT_EQ(st.st_mode & 07777, 06750u) << "the owner stayed, so the set-id bits may too";
}

struct KeptCase {
    const char* name;
    uid_t writer;  // 0: root; another user has the old file's group among its groups
    uid_t owner;
    gid_t group;
    mode_t mode;
    // Differs from mode where the writer lacks root's privilege and a write therefore takes set-id
    // bits away.
    mode_t mode_after;
    friend void PrintTo(const KeptCase& c, std::ostream* os) { *os << c.name; }
};

class Kept : public testing::TestWithParam<KeptCase> {};

TEST_P(Kept, AsAfterAWrite)
{
    const KeptCase& c = GetParam();
    if (!is_root()) GTEST_SKIP() << "needs root to make files of other users";
    TempDir dir;
    // Lets a writer other than root create files in the folder; the source is made readable for
    // the same reason. Otherwise the conversion could fail over access before it came to the
    // attributes.
    chmod(dir.path().c_str(), 0777);
    write_file(dir / "ring.mid", pattern(10));
    chmod((dir / "ring.mid").c_str(), 0644);
    write_file(dir / "ring.pdb", pattern(20));
    ASSERT_EQ(chown((dir / "ring.pdb").c_str(), c.owner, c.group), 0);
    ASSERT_EQ(chmod((dir / "ring.pdb").c_str(), c.mode), 0);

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

// Of 06755 an ordinary writer leaves 0755. Of 06745 only the set-user-id bit goes, because the
// group has no execute bit, which gives 02745. In the last two cases the writer is not the owner
// and gets at the file through its group 5678.
INSTANTIATE_TEST_SUITE_P(Table, Kept,
                         testing::Values(KeptCase{"root_keeps_set_id_bits", 0, 1234, 5678, 06750, 06750},
                                         KeptCase{"owner_loses_set_id_bits", 4321, 4321, 4321, 06755, 0755},
                                         // Set-group-id without group execution marks mandatory locking.
                                         KeptCase{"owner_keeps_locking_bit", 4321, 4321, 4321, 06745, 02745},
                                         // Neither may give the file away: it is rewritten in place.
                                         KeptCase{"group_co_writer", 4321, 1234, 5678, 0664, 0664},
                                         KeptCase{"other_user", 4321, 1234, 5678, 06777, 0777}),
                         [](const testing::TestParamInfo<KeptCase>& info) { return std::string(info.param.name); });

TEST(KeepAttributes, KeepsUserAttributesNotCapabilities)
{
    TempDir dir;
    write_file(dir / "ring.mid", pattern(10));
    write_file(dir / "ring.pdb", pattern(20));
    const std::string tag = "blue";
    if (setxattr((dir / "ring.pdb").c_str(), "user.kabo.tag", tag.data(), tag.size(), 0) != 0)
        GTEST_SKIP() << "the temporary folder takes no user attributes: " << std::strerror(errno);
    // A file capability (version 2: CAP_NET_RAW permitted), which any write takes away.
    const unsigned char capability[20] = {0x01, 0x00, 0x00, 0x02, 0x00, 0x20};
    // Only root can set this attribute. Where that fails, the test still checks the user attribute
    // and leaves out the check of the capability.
    const bool capable =
        is_root() && setxattr((dir / "ring.pdb").c_str(), "security.capability", capability, sizeof capability, 0) == 0;

    ASSERT_EQ(convert(dir / "ring.mid", dir / "ring.pdb", 1), kabo::ok);
    // The tag is stored as 4 bytes without a NUL; the zeros in this buffer end the string that is
    // built from it.
    char value[16] = {};
    EXPECT_EQ(getxattr((dir / "ring.pdb").c_str(), "user.kabo.tag", value, sizeof value), 4);
    EXPECT_EQ(std::string(value), tag);
    if (capable) {
        EXPECT_LT(getxattr((dir / "ring.pdb").c_str(), "security.capability", nullptr, 0), 0);
    }
}

constexpr char access_acl[] = "system.posix_acl_access";
// A default ACL belongs to a folder and is passed on to files created in it; the access ACL is the
// one that governs a file itself.
constexpr char default_acl[] = "system.posix_acl_default";

// A POSIX ACL as the kernel stores it in its extended attribute: a version
// word, then (tag, permissions, id) entries in canonical order.
struct AclEntry {
    std::uint16_t tag;
    // Read, write and execute as 4, 2 and 1, so 6 is rw-.
    std::uint16_t perm;
    // Names the user of a named_user entry; the other entries used here carry no_id.
    std::uint32_t id;
};
constexpr std::uint16_t user_obj = 0x01, named_user = 0x02, group_obj = 0x04, mask = 0x10, other = 0x20;
constexpr std::uint32_t no_id = 0xFFFFFFFFu;

// Writes the lowest byte first: the id 1234, 0x4D2, becomes D2 04 00 00. The version takes 4 bytes
// and each entry 8, so five entries give 44. The tests compare these bytes with what the kernel
// returns, so the order of the entries matters.
std::string acl_bytes(const std::vector<AclEntry>& entries)
{
    std::string bytes;
    auto put = [&](std::uint32_t value, int width) {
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
    // Asks about the name itself, without following a symbolic link. Any failure gives the empty
    // result, also an attribute longer than the buffer; the ACLs here need 44 bytes.
    const ssize_t size = lgetxattr(path.c_str(), name, value, sizeof value);
    return size < 0 ? std::string() : std::string(value, static_cast<std::size_t>(size));
}

// user::rw- user:1234:rw- group::r-- mask::rw- other::---, which ls shows as 0660.
const std::string named_user_acl = acl_bytes(
    {{user_obj, 6, no_id}, {named_user, 6, 1234}, {group_obj, 4, no_id}, {mask, 6, no_id}, {other, 0, no_id}});

TEST(KeepAttributes, KeepsItsAccessAclAndGroupBits)
{
    TempDir dir;
    write_file(dir / "ring.mid", pattern(10));
    write_file(dir / "ring.pdb", pattern(20));
    // The mode comes before the ACL, as setting the ACL turns the group bits into its mask, 0640
    // into 0660, and a later chmod would change the mask. The group's own entry remains r--, so
    // keeping 0660 without the ACL would let the group write.
    chmod((dir / "ring.pdb").c_str(), 0640);
    if (setxattr((dir / "ring.pdb").c_str(), access_acl, named_user_acl.data(), named_user_acl.size(), 0) != 0)
        GTEST_SKIP() << "this file system keeps no ACLs: " << std::strerror(errno);

    ASSERT_EQ(convert(dir / "ring.mid", dir / "ring.pdb", 1), kabo::ok);
    EXPECT_EQ(read_file(dir / "ring.pdb"), database_of(pattern(10), "Logo", 1));
    EXPECT_EQ(attribute(dir / "ring.pdb", access_acl), named_user_acl) << "user 1234 keeps rw-";
    EXPECT_EQ(status_of(dir / "ring.pdb").st_mode & 07777, 0660u) << "the group bits are the ACL's mask";
    EXPECT_EQ(dir.entries().size(), 2u);
}

TEST(KeepAttributes, WithoutAclGetsNoneFromTheFolder)
{
    TempDir dir;
    write_file(dir / "ring.mid", pattern(10));
    write_file(dir / "ring.pdb", pattern(20));
    chmod((dir / "ring.pdb").c_str(), 0640);
    // Set only after both files exist, so neither has inherited it. A replacement created in the
    // folder from now on would, and must shed it.
    if (setxattr(dir.path().c_str(), default_acl, named_user_acl.data(), named_user_acl.size(), 0) != 0)
        GTEST_SKIP() << "this file system keeps no ACLs: " << std::strerror(errno);

    ASSERT_EQ(convert(dir / "ring.mid", dir / "ring.pdb", 1), kabo::ok);
    EXPECT_EQ(attribute(dir / "ring.pdb", access_acl), "") << "user 1234 must not gain access";
    EXPECT_EQ(status_of(dir / "ring.pdb").st_mode & 07777, 0640u);

    // The counter-check: a file that is really new does inherit, which shows that the folder's
    // default ACL was in force when the replaced file came out without one.
    ASSERT_EQ(convert(dir / "ring.mid", dir / "new.pdb", 1), kabo::ok);
    EXPECT_NE(attribute(dir / "new.pdb", access_acl), "") << "a new file follows the default ACL";
}

}  // namespace
