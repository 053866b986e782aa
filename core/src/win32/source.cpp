// SPDX-License-Identifier: MIT
// Reading the source, also from a pipe, its name as UTF-8.
#include <optional>

#include "file_io.h"
#include "file_ops.h"
#include "handle.h"
#include "kabo/result.h"
#include "kabo/win32/text.h"
#include "location.h"

namespace kabo {

int read_source(const char* path, std::span<unsigned char> buffer, std::size_t& size, FileIdentity& identity)
{
    size = 0;
    const std::optional<std::wstring> wide = win32::utf16_from_utf8(path);
    if (!wide || wide->empty()) return source_unreadable;
    const Handle file(CreateFileW(win32::long_path(*wide).c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file) return source_unreadable;
    // A file on a disk that cannot tell itself from the destination is not
    // read: it might be written over.
    const Kind kind = kind_of(file.get());
    if (kind == Kind::unknown) return source_unreadable;
    identity = kind == Kind::disk ? identity_of(file.get()) : FileIdentity{};
    if (kind == Kind::disk && !identity.known) return source_unreadable;
    while (size < buffer.size()) {
        DWORD got = 0;
        const DWORD wanted = static_cast<DWORD>(buffer.size() - size);
        if (ReadFile(file.get(), buffer.data() + size, wanted, &got, nullptr) == FALSE) {
            if (GetLastError() == ERROR_BROKEN_PIPE) break;  // a pipe's end
            return source_unreadable;
        }
        if (got == 0) break;
        size += got;
    }
    return ok;
}

}  // namespace kabo
