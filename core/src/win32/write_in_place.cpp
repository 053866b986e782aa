// SPDX-License-Identifier: MIT
#include "write_in_place.h"

#include "file_ops.h"
#include "kabo/convert.h"

namespace kabo {

int write_through(HANDLE file, std::span<const unsigned char> contents)
{
    return write_all(file, contents) ? ok : destination_unwritable;
}

int rewrite_in_place(HANDLE file, std::span<const unsigned char> contents)
{
    LARGE_INTEGER old_size{};
    if (GetFileSizeEx(file, &old_size) == FALSE) return destination_unwritable;
    LARGE_INTEGER new_size{};
    new_size.QuadPart = static_cast<LONGLONG>(contents.size());
    const bool grows = new_size.QuadPart > old_size.QuadPart;
    // Growing claims the disk room before an old byte is overwritten. Contents that are shorter or
    // of equal length need no room, so this step is skipped for them.
    if (grows && (SetFilePointerEx(file, new_size, nullptr, FILE_BEGIN) == FALSE || SetEndOfFile(file) == FALSE))
        return destination_unwritable;
    const LARGE_INTEGER start{};
    const std::size_t written =
        SetFilePointerEx(file, start, nullptr, FILE_BEGIN) != FALSE ? write_prefix(file, contents) : 0;
    if (written == 0 && !contents.empty()) {
        if (grows && SetFilePointerEx(file, old_size, nullptr, FILE_BEGIN) != FALSE) SetEndOfFile(file);
        return destination_unwritable;
    }
    // The file pointer stands right behind the last byte written, so SetEndOfFile cuts off what
    // remains of a longer old file: 96 bytes written over 5000 leave a file of 96. A short write
    // returns before that cut.
    if (written < contents.size() || SetEndOfFile(file) == FALSE || FlushFileBuffers(file) == FALSE)
        return destination_unwritable;
    return ok;
}

}  // namespace kabo
