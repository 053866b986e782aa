// SPDX-License-Identifier: MIT
#include "open_destination.h"

namespace kabo {

Handle open_existing(const std::wstring& path)
{
    // OPEN_EXISTING neither creates nor empties the file; FILE_READ_ATTRIBUTES lets identity_of
    // and attributes_of query the same handle.
    return Handle(CreateFileW(path.c_str(), GENERIC_WRITE | FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
}

}  // namespace kabo
