// SPDX-License-Identifier: MIT
#include "write_in_place.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>

#include "file_ops.h"
#include "kabo/convert.h"
#include "signal_guards.h"

namespace kabo {
namespace {

// Whether `length` more bytes at `offset` of the file open as `fd` stay
// within the file-size limit and have their space reserved on the disk.
// Where the file system cannot reserve space, `reservable_only` decides.
bool room_for(int fd, off_t offset, off_t length, bool reservable_only)
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        static_cast<rlim_t>(offset + length) > limit.rlim_cur)
        return false;
    int reserved = 0;
    do reserved = ::fallocate(fd, FALLOC_FL_KEEP_SIZE, offset, length);
    while (reserved != 0 && errno == EINTR);
    return reserved == 0 || (!reservable_only && errno == EOPNOTSUPP);
}

}  // namespace

int write_through(UniqueFd& fd, std::span<const unsigned char> contents)
{
    return write_all(fd.get(), contents) && fd.close() ? ok : destination_unwritable;
}

int rewrite_in_place(UniqueFd& fd, std::span<const unsigned char> contents)
{
    const auto length = static_cast<off_t>(contents.size());
    // A file system that cannot reserve space gives no such promise: refused.
    if (!room_for(fd.get(), 0, length, true)) return destination_unwritable;

    // Two rewrites of one file never interleave. Where the file system has
    // no locks, the rewrite goes ahead as before.
    while (::flock(fd.get(), LOCK_EX) != 0 && errno == EINTR) {}
    BlockedSignals quiet;
    if (!write_all_at(fd.get(), contents, 0) || ::ftruncate(fd.get(), length) != 0 || flush_data(fd.get()) != 0)
        return destination_unwritable;
    // Whole and on the disk: a failing close changes nothing of that.
    fd.close();
    return ok;
}

int write_at_offset(UniqueFd& fd, std::span<const unsigned char> contents)
{
    const int mode = ::fcntl(fd.get(), F_GETFL);
    const off_t offset =
        mode >= 0 && (mode & O_APPEND) != 0 ? ::lseek(fd.get(), 0, SEEK_END) : ::lseek(fd.get(), 0, SEEK_CUR);
    if (mode < 0 || offset < 0 || !room_for(fd.get(), offset, static_cast<off_t>(contents.size()), false))
        return destination_unwritable;
    return write_all(fd.get(), contents) && flush_data(fd.get()) == 0 ? ok : destination_unwritable;
}

}  // namespace kabo
