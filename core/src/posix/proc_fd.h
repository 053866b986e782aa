// SPDX-License-Identifier: MIT
// The kernel's names of the process's own descriptors under /proc.
#pragma once

#include <linux/magic.h>
#include <stdio.h>
#include <sys/vfs.h>

#include <array>

namespace kabo {

using DescriptorPath = std::array<char, 32>;

// Whether the folder `path` lies on the kernel's process file system.
inline bool on_process_file_system(const char* path)
{
    struct statfs system {};
    return ::statfs(path, &system) == 0 && system.f_type == PROC_SUPER_MAGIC;
}

// Sets `path` to "/proc/self/fd/FD" and says whether that name is the
// kernel's own link to the descriptor: /proc must be the process file
// system, not something mounted in its place (a private mount namespace can
// put any folder there, with links of its choosing).
inline bool descriptor_path(int fd, DescriptorPath& path)
{
    std::snprintf(path.data(), path.size(), "/proc/self/fd/%d", fd);
    return on_process_file_system("/proc/self/fd");
}

}  // namespace kabo
