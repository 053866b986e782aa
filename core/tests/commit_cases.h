// SPDX-License-Identifier: MIT
// The commits of a replacement file, one table for both platforms: what
// each answers and what the folder holds after it, where another program
// changed the destination's name meanwhile or did not.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "outcome.h"
#include "test_files.h"

namespace kabo_test {

enum class Commit { link_as, replace };

struct CommitCase {
    const char* name;
    Commit commit;
    Meanwhile meanwhile;  // done to "ring.pdb", which held the old file
    kabo::Outcome expected;
};

inline const std::vector<CommitCase>& commit_cases()
{
    static const std::vector<CommitCase> cases{
        {"link_as_a_free_name", Commit::link_as, Meanwhile::removed, kabo::ok},
        {"link_as_a_taken_name", Commit::link_as, Meanwhile::nothing, kabo::Outcome::start_over()},
        {"replace", Commit::replace, Meanwhile::nothing, kabo::ok},
        {"replace_a_name_taken_meanwhile", Commit::replace, Meanwhile::renamed_and_taken, kabo::Outcome::start_over()},
        {"replace_a_name_removed_meanwhile", Commit::replace, Meanwhile::removed, kabo::Outcome::start_over()},
    };
    return cases;
}

// The names the folder holds after the commit: never a file of the
// replacement's own.
inline std::vector<std::string> names_after(const CommitCase& c)
{
    if (c.meanwhile == Meanwhile::renamed_and_taken) return {"moved.pdb", "ring.pdb"};
    if (c.meanwhile == Meanwhile::removed && !c.expected.done()) return {};
    return {"ring.pdb"};
}

// What "ring.pdb" holds after the commit of `fresh`, where it held `old`
// and the meanwhile's other file holds `other`.
inline Bytes named_after(const CommitCase& c, const Bytes& fresh, const Bytes& old, const Bytes& other)
{
    if (c.expected.done()) return fresh;
    return c.meanwhile == Meanwhile::renamed_and_taken ? other : old;
}

inline std::string commit_case_name(const testing::TestParamInfo<CommitCase>& info) { return info.param.name; }

}  // namespace kabo_test
