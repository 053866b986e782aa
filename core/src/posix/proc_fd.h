// SPDX-License-Identifier: MIT
// The kernel's names of the process's own descriptors under /proc.
#pragma once

#include <linux/magic.h>
#include <stdio.h>
#include <sys/vfs.h>

#include <array>

namespace kabo {

using DescriptorPath = std::array<char, 32>;

// Whether the folder `path` (or open as `fd`) lies on the kernel's process
// file system, or cannot be told (statfs failed: a sandbox may refuse it).
enum class ProcessFileSystem { no, yes, unknown };
inline ProcessFileSystem process_file_system_of(int status, const struct statfs& system)
{
    if (status != 0) return ProcessFileSystem::unknown;
    return system.f_type == PROC_SUPER_MAGIC ? ProcessFileSystem::yes : ProcessFileSystem::no;
}
inline ProcessFileSystem process_file_system(const char* path)
{
    struct statfs system {};
    return process_file_system_of(::statfs(path, &system), system);
}
inline ProcessFileSystem process_file_system(int fd)
{
    struct statfs system {};
    return process_file_system_of(::fstatfs(fd, &system), system);
}

// Sets `path` to "/proc/self/fd/FD" and says whether that name is the
// kernel's own link to the descriptor: /proc must be the process file
// system, not something mounted in its place (a private mount namespace can
// put any folder there, with links of its choosing).
inline bool descriptor_path(int fd, DescriptorPath& path)
{
    std::snprintf(path.data(), path.size(), "/proc/self/fd/%d", fd);
    return process_file_system("/proc/self/fd") == ProcessFileSystem::yes;
}

}  // namespace kabo
