// SPDX-License-Identifier: MIT
#include "file_ops.h"

#include <atomic>

#include "handle.h"

namespace kabo {

std::wstring folder_of(const std::wstring& path)
{
    const std::size_t slash = path.find_last_of(L"\\/");
    // The separator is dropped, so `C:\data\a.db` gives `C:\data`; name_beside adds its own.
    return slash == std::wstring::npos ? std::wstring(L".") : path.substr(0, slash);
}

Kind kind_of(HANDLE file)
{
    // FILE_TYPE_UNKNOWN comes back both for a failure and for a type Windows cannot name. Only the
    // last error tells them apart, so a stale one is cleared first.
    SetLastError(NO_ERROR);
    const DWORD type = GetFileType(file);
    if (type == FILE_TYPE_CHAR || type == FILE_TYPE_PIPE) return Kind::stream;
    if (type == FILE_TYPE_UNKNOWN && GetLastError() != NO_ERROR) return Kind::unknown;
    return Kind::disk;
}

std::size_t write_prefix(HANDLE file, std::span<const unsigned char> contents)
{
    std::size_t done = 0;
    while (done < contents.size()) {
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(contents.size() - done);
        // A write that succeeds with zero bytes also ends the loop, which would otherwise spin.
        if (WriteFile(file, contents.data() + done, chunk, &written, nullptr) == FALSE || written == 0) break;
        done += written;
    }
    return done;
}

bool write_all(HANDLE file, std::span<const unsigned char> contents)
{
    return write_prefix(file, contents) == contents.size();
}

bool delete_on_close(HANDLE file, bool on)
{
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = on ? TRUE : FALSE;
    return SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition) != FALSE;
}

void remove_own(const std::wstring& path)
{
    if (DeleteFileW(path.c_str()) != FALSE || GetLastError() == ERROR_FILE_NOT_FOUND) return;
    // Opens a link itself, not what it points to; the deletion takes effect when `file` closes on
    // return.
    const Handle file(CreateFileW(path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (file) delete_on_close(file.get(), true);
}

std::wstring name_beside(const std::wstring& folder, const wchar_t* kind)
{
    // Shared by all calls in the process, so two within one clock tick still get different names.
    static std::atomic<unsigned> counter{0};
    return folder + L"\\.kabo-" + kind + L"-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
           std::to_wstring(GetTickCount64()) + L"-" + std::to_wstring(counter++) + L".tmp";
}

bool move_into_place(const std::wstring& from, const std::wstring& to, DWORD flags)
{
    // Without MOVEFILE_REPLACE_EXISTING in `flags`, an existing `to` makes this fail; link_as and
    // replace_by_name then read the last error as a taken name.
    return MoveFileExW(from.c_str(), to.c_str(), flags | MOVEFILE_WRITE_THROUGH) != FALSE;
}

}  // namespace kabo
