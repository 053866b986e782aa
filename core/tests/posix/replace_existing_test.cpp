// SPDX-License-Identifier: MIT
// An existing destination that opened is replaced only while its name still
// leads to it; where the name has been taken since, nothing is written and
// the conversion starts over with what the name leads to now.
#include "replace_existing.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kabo/result.h"
#include "print_outcome.h"
#include "test_files.h"

namespace {

using namespace kabo_test;

// The parameterised test opens the destination, lets its name change or stay, and only then hands
// the open descriptor and the path to write_existing. The three rows cover an untouched name, a
// name now held by another file, and a name that is gone. The answer is checked first, then the
// contents and names left in the folder, which must show either the complete new database or no
// trace of the attempt.
struct NameCase {
    Meanwhile meanwhile;
    kabo::Outcome result;
};

class ReplaceExisting : public ::testing::TestWithParam<NameCase> {};

TEST_P(ReplaceExisting, OnlyWhileTheNameLeadsToTheFile)
{
    TempDir dir;
    const Bytes old = pattern(300);
    const Bytes other{'o', 't', 'h', 'e', 'r'};
    write_file(dir / "ring.mid", pattern(10));
    write_file(dir / "ring.pdb", old);
    const std::string path = dir / "ring.pdb";
    // Must come before the change: the descriptor holds on to the old file while the path may come
    // to mean something else.
    kabo::UniqueFd opened(::open(path.c_str(), O_WRONLY | O_CLOEXEC));
    ASSERT_TRUE(opened);
    struct stat source {};
    ASSERT_EQ(::stat((dir / "ring.mid").c_str(), &source), 0);
    kabo_test::change_meanwhile(GetParam().meanwhile, path, dir / "moved.pdb", other);
    // Old content, new content and the other file have 300, 500 and 5 bytes, so none can be
    // mistaken for another.
    const Bytes database = pattern(500);
    EXPECT_EQ(kabo::write_existing(opened, path.c_str(), false, source, database), GetParam().result);
    switch (GetParam().meanwhile) {
    case Meanwhile::nothing:
        EXPECT_EQ(read_file(path), database);
        EXPECT_EQ(dir.entries(), (std::vector<std::string>{"ring.mid", "ring.pdb"}));
        break;
    case Meanwhile::renamed_and_taken:
        EXPECT_EQ(read_file(path), other);
        // The file that was opened is still reachable under its new name, and it too must be
        // unchanged.
        EXPECT_EQ(read_file(dir / "moved.pdb"), old);
        EXPECT_EQ(dir.entries(), (std::vector<std::string>{"moved.pdb", "ring.mid", "ring.pdb"}));
        break;
    // A removed name must stay removed at this stage, as making it again is left to the next
    // start. The missing moved.pdb and temporary names are checked by the same list.
    case Meanwhile::removed: EXPECT_EQ(dir.entries(), (std::vector<std::string>{"ring.mid"})); break;
    }
}

INSTANTIATE_TEST_SUITE_P(Name, ReplaceExisting,
                         ::testing::Values(NameCase{Meanwhile::nothing, kabo::ok},
                                           NameCase{Meanwhile::renamed_and_taken, kabo::Outcome::start_over()},
                                           NameCase{Meanwhile::removed, kabo::Outcome::start_over()}));

}  // namespace
