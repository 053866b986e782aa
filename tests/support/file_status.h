// SPDX-License-Identifier: MIT
// A file's status as the kernel gives it, for the POSIX tests.
#pragma once

#include <sys/stat.h>

#include <string>

namespace kabo_test {

struct stat status_of(const std::string& path);  // lstat; throws where there is none

}  // namespace kabo_test
