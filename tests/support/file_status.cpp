// SPDX-License-Identifier: MIT
#include "file_status.h"

#include <stdexcept>

namespace kabo_test {

// Uses lstat, so a symbolic link yields its own status rather than its target's.
struct stat status_of(const std::string& path)
{
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) throw std::runtime_error("cannot stat " + path);
    return st;
}

}  // namespace kabo_test
