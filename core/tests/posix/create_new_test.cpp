// SPDX-License-Identifier: MIT
// A destination that did not exist: made whole with the mode a new file
// gets, its target made behind a dangling symbolic link, and where another
// file took the name meanwhile, that file kept and a start over asked for.
#include "create_new.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kabo/convert.h"
#include "print_outcome.h"
#include "test_files.h"

namespace {

using namespace kabo_test;

// The source's status, as the conversion passes it on: another file here.
struct stat status_of(const std::string& path)
{
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0);
    return status;
}

class UmaskOf022 {
public:
    UmaskOf022() : old_(::umask(022)) {}
    ~UmaskOf022() { ::umask(old_); }
    UmaskOf022(const UmaskOf022&) = delete;
    UmaskOf022& operator=(const UmaskOf022&) = delete;

private:
    mode_t old_;
};

TEST(CreateNew, NewFileIsWholeWithTheModeOfANewFile)
{
    TempDir dir;
    write_file(dir / "source", pattern(10));
    const UmaskOf022 umask;
    const Bytes database = pattern(500);
    ASSERT_EQ(kabo::create_new((dir / "new.pdb").c_str(), status_of(dir / "source"), database), kabo::ok);
    EXPECT_EQ(read_file(dir / "new.pdb"), database);
    EXPECT_EQ(status_of(dir / "new.pdb").st_mode & 07777, 0644u);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"new.pdb", "source"}));
}

TEST(CreateNew, NameTakenMeanwhileStartsOverAndKeepsTheOtherFile)
{
    TempDir dir;
    write_file(dir / "source", pattern(10));
    // Made by another between the converter's look and its own file's naming.
    write_file(dir / "taken.pdb", Bytes{'o', 't', 'h', 'e', 'r'});
    EXPECT_EQ(kabo::create_new((dir / "taken.pdb").c_str(), status_of(dir / "source"), pattern(500)),
              kabo::Outcome::start_over());
    EXPECT_EQ(read_file(dir / "taken.pdb"), (Bytes{'o', 't', 'h', 'e', 'r'}));
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"source", "taken.pdb"}));
}

TEST(CreateNew, DanglingLinkGetsItsTargetMade)
{
    TempDir dir;
    write_file(dir / "source", pattern(10));
    ASSERT_EQ(::symlink("target.pdb", (dir / "link.pdb").c_str()), 0);
    const Bytes database = pattern(300);
    ASSERT_EQ(kabo::create_new((dir / "link.pdb").c_str(), status_of(dir / "source"), database), kabo::ok);
    EXPECT_EQ(read_file(dir / "target.pdb"), database);
    struct stat link {};
    ASSERT_EQ(::lstat((dir / "link.pdb").c_str(), &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode));
}

}  // namespace
