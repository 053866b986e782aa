// SPDX-License-Identifier: MIT
// What tells one file from another on this platform: the serial number of
// its volume and its file index there.
#pragma once

#include <cstdint>

namespace kabo {

struct FileIdentity {
    bool known = false;  // false for a pipe, a console, a device
    std::uint32_t volume = 0;
    std::uint64_t index = 0;
};

}  // namespace kabo
