// SPDX-License-Identifier: MIT
// What a replacement keeps of the file it replaces, as a write into that
// file would have kept it: owner and group, extended attributes, the access
// ACL and the permission bits, with set-id bits as a write leaves them.
#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "outcome.h"

namespace kabo {

// What the old file has that a write would keep. Not known where it could
// not all be read; the default, for a file that replaces none, gives
// nothing.
struct KeptAttributes {
    bool known = false;
    uid_t owner = 0;
    gid_t group = 0;
    mode_t mode = 0;  // the permission bits, the set-id bits as a write leaves them
    std::vector<std::pair<std::string, std::vector<char>>> extended;  // this user's to read
    std::optional<std::vector<char>> access_acl;
};

// Reads them from the old file, open as `old_fd` with status `old`.
KeptAttributes attributes_of(int old_fd, const struct stat& old);

// Gives the replacement open as `fd` what `kept` holds: done; rewrite where
// the old owner or group cannot be given (replacing would change them);
// else failed with destination_unwritable. The ACL goes before the bits:
// setting it also sets the group bits, which for a file with an ACL are its
// mask.
Outcome give_attributes(int fd, const KeptAttributes& kept);

}  // namespace kabo
