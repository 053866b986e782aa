// SPDX-License-Identifier: MIT
#include "write_in_place.h"

#include "file_ops.h"
#include "kabo/result.h"

namespace kabo {

Outcome write_through(Handle& file, std::span<const unsigned char> contents)
{
    if (write_all(file.get(), contents)) return ok;
    return destination_unwritable;
}

namespace {

// Sets the file's size without its file pointer, so that a seek that fails
// cannot keep room from being taken or given back.
bool set_size(HANDLE file, LARGE_INTEGER size)
{
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile = size;
    return SetFileInformationByHandle(file, FileEndOfFileInfo, &end, sizeof end) != FALSE;
}

}  // namespace

Outcome rewrite_in_place(HANDLE file, std::span<const unsigned char> contents)
{
    LARGE_INTEGER old_size{};
    if (GetFileSizeEx(file, &old_size) == FALSE) return destination_unwritable;
    LARGE_INTEGER new_size{};
    new_size.QuadPart = static_cast<LONGLONG>(contents.size());
    const bool grows = new_size.QuadPart > old_size.QuadPart;
    // The size is set before the first byte is written: to the new size
    // where it grows, else to the size it has, which changes nothing but
    // shows that the cut after the write can be made. A file whose size
    // cannot be set is left as it was, never new bytes over an old tail.
    if (!set_size(file, grows ? new_size : old_size)) return destination_unwritable;
    const LARGE_INTEGER start{};
    const std::size_t written =
        SetFilePointerEx(file, start, nullptr, FILE_BEGIN) != FALSE ? write_prefix(file, contents) : 0;
    if (written == 0 && !contents.empty()) {
        if (grows) set_size(file, old_size);
        return destination_unwritable;
    }
    if (written < contents.size() || !set_size(file, new_size) || FlushFileBuffers(file) == FALSE)
        return destination_unwritable;
    return ok;
}

}  // namespace kabo
