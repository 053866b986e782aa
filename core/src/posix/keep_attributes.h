// SPDX-License-Identifier: MIT
// What a replacement keeps of the file it replaces, as a write into that
// file would have kept it: owner and group, extended attributes, the access
// ACL and the permission bits, with set-id bits as a write leaves them.
#pragma once

#include <sys/stat.h>

namespace kabo {

// What giving a replacement the old file's attributes came to.
enum class Carried {
    all,
    owner_lost,  // the old owner or group cannot be given: replacing would change them
    failed,
};

// Gives the replacement open as `fd` what the old file had and a write
// would keep: its owner and group, its extended attributes, its access ACL
// and its permission bits (the set-id bits as a write leaves them). The ACL
// goes before the bits: setting it also sets the group bits, which for a
// file with an ACL are its mask.
Carried carry_over(int fd, int old_fd, const struct stat& old);

}  // namespace kabo
