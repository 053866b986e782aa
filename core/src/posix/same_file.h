// SPDX-License-Identifier: MIT
// Whether two file statuses describe one file.
#pragma once

#include <sys/stat.h>

namespace kabo {

inline bool is_same_file(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace kabo
