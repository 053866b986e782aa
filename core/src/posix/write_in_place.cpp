// SPDX-License-Identifier: MIT
#include "write_in_place.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

#include "file_ops.h"
#include "kabo/result.h"
#include "location.h"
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

// Takes the lock of the file open as `fd` without waiting for it, and tries
// again after short pauses for three seconds in all: another rewrite holds
// it for milliseconds, and a reader's lock (a shared one is enough) never
// holds a conversion for longer. The pauses stay short, so that many
// rewrites at once each get their turn. A file system without locks lets
// the rewrite go ahead, as it always did.
bool lock_for_rewrite(int fd, bool may_wait)
{
    constexpr long longest_pause_us = 16000, patience_us = 3000000;
    long pause_us = 500;
    for (long waited_us = 0;; waited_us += pause_us, pause_us = std::min(pause_us * 2, longest_pause_us)) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) return true;
        if (!may_wait || waited_us >= patience_us) return false;
        timespec pause{0, pause_us * 1000};
        while (::nanosleep(&pause, &pause) != 0 && errno == EINTR) {}
    }
}

}  // namespace

Outcome write_through(UniqueFd& fd, std::span<const unsigned char> contents)
{
    if (write_all(fd.get(), contents) && fd.close()) return ok;
    return destination_unwritable;
}

Outcome rewrite_in_place(UniqueFd& fd, const char* path, std::span<const unsigned char> contents, bool may_wait)
{
    const auto length = static_cast<off_t>(contents.size());
    // A file system that cannot reserve space gives no such promise: refused.
    if (!room_for(fd.get(), 0, length, true)) return destination_unwritable;
    if (!lock_for_rewrite(fd.get(), may_wait)) return destination_unwritable;
    // The file may have lost its name while the lock was awaited.
    if (!still_named(path, fd.get())) return Outcome::start_over();
    BlockedSignals quiet;
    if (!write_all_at(fd.get(), contents, 0) || ::ftruncate(fd.get(), length) != 0 || flush_data(fd.get()) != 0)
        return destination_unwritable;
    // Whole and on the disk: a failing close changes nothing of that.
    fd.close();
    return ok;
}

Outcome write_at_offset(UniqueFd& fd, std::span<const unsigned char> contents)
{
    const int mode = ::fcntl(fd.get(), F_GETFL);
    const off_t offset =
        mode >= 0 && (mode & O_APPEND) != 0 ? ::lseek(fd.get(), 0, SEEK_END) : ::lseek(fd.get(), 0, SEEK_CUR);
    if (mode < 0 || offset < 0 || !room_for(fd.get(), offset, static_cast<off_t>(contents.size()), false))
        return destination_unwritable;
    if (write_all(fd.get(), contents) && flush_data(fd.get()) == 0) return ok;
    return destination_unwritable;
}

}  // namespace kabo
