// SPDX-License-Identifier: MIT
// Symbolic links planted by another user in a sticky, world-writable folder
// such as /tmp: with the kernel's link protection on, the converter must
// refuse them exactly where a shell's "> link" is refused, and never create
// or replace the file they point at.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <string>
#include <vector>

#include "expected_database.h"
#include "file_status.h"
#include "isolation.h"
#include "test_files.h"

namespace {

using namespace kabo_test;

constexpr char protected_symlinks[] = "/proc/sys/fs/protected_symlinks";
constexpr uid_t nobody = 65534;
constexpr uid_t someone = 1234;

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
    return static_cast<bool>(out.flush());
}

// A sticky, world-writable folder like /tmp, and beside it a folder only
// its owner may enter, each with the source and a private database.
class PlantedLink : public testing::Test {
protected:
    void SetUp() override
    {
        if (!kabo_test::is_root()) GTEST_SKIP() << "needs root to turn on link protection and to act as two users";
        previous_ = read_setting();
        if (previous_.empty() || !write_setting("1")) GTEST_SKIP() << "cannot set " << protected_symlinks;
        mkdir((dir_ / "tmp").c_str(), 01777);
        chmod((dir_ / "tmp").c_str(), 01777);
        mkdir((dir_ / "private").c_str(), 0700);
        chmod(dir_.path().c_str(), 0755);
        write_file(dir_ / "ring.mid", pattern(10));
        chmod((dir_ / "ring.mid").c_str(), 0644);
        write_file(dir_ / "private/secret.pdb", secret_);
        chmod((dir_ / "private/secret.pdb").c_str(), 0600);
    }
    void TearDown() override
    {
        if (!previous_.empty()) write_setting(previous_);
    }

    // A link at tmp/`name` to `target`, owned by `owner`.
    std::string plant(const std::string& name, const std::string& target, uid_t owner)
    {
        const std::string link = dir_ / ("tmp/" + name);
        EXPECT_EQ(symlink(target.c_str(), link.c_str()), 0);
        EXPECT_EQ(lchown(link.c_str(), owner, owner), 0);
        return link;
    }

    TempDir dir_;
    const Bytes secret_ = pattern(77);
    std::string previous_;
};

TEST_F(PlantedLink, AtAnExistingFileIsRefusedForRoot)
{
    const std::string link = plant("ring.pdb", dir_ / "private/secret.pdb", nobody);
    EXPECT_EQ(convert(dir_ / "ring.mid", link, 1), kabo::destination_unopenable);
    EXPECT_EQ(read_file(dir_ / "private/secret.pdb"), secret_);
    EXPECT_EQ(kabo_test::list_folder(dir_ / "private"), std::vector<std::string>{"secret.pdb"});
}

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

    EXPECT_HELD(as_nobody([&](Findings& found) {
        found.expect(convert(dir_ / "ring.mid", link, 1) == kabo::destination_unopenable, "not refused");
    }));
    EXPECT_EQ(read_file(dir_ / "home/own.pdb"), secret_);
}

TEST_F(PlantedLink, OfTheUsersOwnIsFollowedAndStaysALink)
{
    mkdir((dir_ / "home").c_str(), 0755);
    ASSERT_EQ(chown((dir_ / "home").c_str(), nobody, nobody), 0);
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
    const std::string first = plant("a.pdb", dir_ / "tmp/b.pdb", 0);
    plant("b.pdb", first, 0);
    EXPECT_EQ(convert(dir_ / "ring.mid", first, 1), kabo::destination_unopenable);
    EXPECT_EQ(kabo_test::list_folder(dir_ / "tmp"), (std::vector<std::string>{"a.pdb", "b.pdb"}));
}

// --- Another user's file in a sticky folder -------------------------------------

// The kernel's protection of sticky folders (fs.protected_regular for files,
// fs.protected_fifos for FIFOs) at one level, as long as this lives.
class ProtectionLevels {
public:
    explicit ProtectionLevels(int level)
    {
        for (const char* name : settings) {
            std::ifstream in(name);
            std::string value;
            in >> value;
            previous_.push_back(value);
            std::ofstream out(name);
            out << level;
            set_ = set_ && !value.empty() && static_cast<bool>(out.flush());
        }
    }
    ~ProtectionLevels()
    {
        for (std::size_t i = 0; i < previous_.size(); ++i)
            if (!previous_[i].empty()) std::ofstream(settings[i]) << previous_[i];
    }
    ProtectionLevels(const ProtectionLevels&) = delete;
    ProtectionLevels& operator=(const ProtectionLevels&) = delete;
    bool set() const { return set_; }

private:
    static constexpr const char* settings[] = {"/proc/sys/fs/protected_regular", "/proc/sys/fs/protected_fifos"};
    std::vector<std::string> previous_;
    bool set_ = true;
};

struct StickyCase {
    const char* name;
    int level;
    bool fifo;
    mode_t folder_mode;
    bool via_cwd;  // named as /proc/self/cwd/x.pdb, a magic link of /proc on the way
    friend void PrintTo(const StickyCase& c, std::ostream* os) { *os << c.name; }
};

class Sticky : public testing::TestWithParam<StickyCase> {};

// A file or FIFO that `someone` put into a sticky folder of root's, which
// the user 4321 converts onto: refused exactly where the kernel refuses the
// shell's "> file" (an open that may create), written where it does not.
TEST_P(Sticky, AsTheShell)
{
    const StickyCase& c = GetParam();
    if (!kabo_test::is_root()) GTEST_SKIP() << "needs root to set the kernel's protection and to act as two users";
    const ProtectionLevels levels(c.level);
    if (!levels.set()) GTEST_SKIP() << "cannot set fs.protected_regular and fs.protected_fifos";
    TempDir dir;
    chmod(dir.path().c_str(), 0755);
    write_file(dir / "ring.mid", pattern(10));
    chmod((dir / "ring.mid").c_str(), 0644);
    mkdir((dir / "tmp").c_str(), c.folder_mode);
    chmod((dir / "tmp").c_str(), c.folder_mode);
    const std::string planted = dir / "tmp/x.pdb";
    if (c.fifo)
        ASSERT_EQ(mkfifo(planted.c_str(), 0666), 0);
    else
        write_file(planted, pattern(20));
    ASSERT_EQ(chown(planted.c_str(), someone, someone), 0);
    ASSERT_EQ(chmod(planted.c_str(), 0666), 0);
    const ino_t inode = kabo_test::status_of(planted).st_ino;
    // What the kernel says to the shell's open, for root as for 4321: the
    // file belongs to neither, nor to the folder's owner.
    const int probe = open(planted.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK, 0666);
    const bool refused = probe < 0 && errno == EACCES;
    if (probe >= 0) close(probe);
    // A reader, so that an allowed FIFO takes the database at once.
    const int reader = c.fifo ? open(planted.c_str(), O_RDONLY | O_NONBLOCK) : -1;

    EXPECT_HELD(kabo_test::as_user(4321, 4321, {}, [&](Findings& found) {
        if (c.via_cwd && chdir((dir / "tmp").c_str()) != 0) return found.expect(false, "cannot enter the folder");
        const int result = convert(dir / "ring.mid", c.via_cwd ? "/proc/self/cwd/x.pdb" : planted, 1);
        found.expect(result == (refused ? kabo::destination_unopenable : kabo::ok),
                     std::string("the shell's > is ") + (refused ? "refused" : "allowed") + ", the conversion gave " +
                         std::to_string(result));
    }));
    const Bytes database = database_of(pattern(10), "Logo", 1);
    if (c.fifo) {
        Bytes got(database.size() + 1);
        const ssize_t n = read(reader, got.data(), got.size());
        got.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
        close(reader);
        EXPECT_EQ(got, refused ? Bytes() : database);
    }
    else {
        EXPECT_EQ(read_file(planted), refused ? pattern(20) : database);
        EXPECT_EQ(kabo_test::status_of(planted).st_ino, inode) << "rewritten in place";
    }
    EXPECT_EQ(kabo_test::status_of(planted).st_uid, someone);
    EXPECT_EQ(kabo_test::list_folder(dir / "tmp"), std::vector<std::string>{"x.pdb"});
}

std::vector<StickyCase> sticky_cases()
{
    std::vector<StickyCase> cases;
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (const char* way : {"", "_via_cwd"})
            for (int level = 0; level <= 2; ++level)
                for (const char* kind : {"file", "fifo"})
                    for (const char* folder : {"world", "group"})
                        all.push_back(std::string(kind) + "_" + std::to_string(level) + "_" + folder + way);
        return all;
    }();
    std::size_t i = 0;
    for (bool via_cwd : {false, true})
        for (int level = 0; level <= 2; ++level)
            for (bool fifo : {false, true})
                for (mode_t folder : {mode_t{01777}, mode_t{01775}})
                    cases.push_back(StickyCase{names[i++].c_str(), level, fifo, folder, via_cwd});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Table, Sticky, testing::ValuesIn(sticky_cases()),
                         [](const testing::TestParamInfo<StickyCase>& info) { return std::string(info.param.name); });

}  // namespace
