// SPDX-License-Identifier: MIT
// Reading the source, also from a pipe.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "file_io.h"
#include "kabo/result.h"
#include "unique_fd.h"

namespace kabo {

// Stops at the end of the file or once `buffer` is full, so `size == buffer.size()` leaves open
// whether more data followed.
int read_source(const char* path, std::span<unsigned char> buffer, std::size_t& size, struct stat& identity)
{
    size = 0;
    UniqueFd fd(::open(path, O_RDONLY | O_NOCTTY | O_CLOEXEC));
    // Taken from the descriptor, not the path, so `identity` describes the very file being read.
    if (!fd || ::fstat(fd.get(), &identity) != 0) return source_unreadable;
    while (size < buffer.size()) {
        // A pipe may give less than asked: with 10 bytes of room, 4 arrive, then 6 are requested.
        const ssize_t got = ::read(fd.get(), buffer.data() + size, buffer.size() - size);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return source_unreadable;
        if (got == 0) break;
        size += static_cast<std::size_t>(got);
    }
    return ok;
}

}  // namespace kabo
