// SPDX-License-Identifier: MIT
#include "location.h"

namespace kabo {

FileIdentity identity_of(HANDLE file)
{
    FileIdentity identity;
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileInformationByHandle(file, &info) != FALSE) {
        identity.known = true;
        identity.volume = info.dwVolumeSerialNumber;
        // The high half is widened before the shift, which would overflow 32 bits: high 1 and low
        // 2 give 0x100000002.
        identity.index = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
    }
    return identity;
}

bool is_same_file(const FileIdentity& a, const FileIdentity& b)
{
    // Two unknown identities do not match, even where their other fields are equal.
    return a.known && b.known && a.volume == b.volume && a.index == b.index;
}

std::optional<Location> locate(HANDLE file)
{
    const DWORD size = GetFinalPathNameByHandleW(file, nullptr, 0, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (size == 0) return std::nullopt;
    std::wstring path(size, L'\0');
    const DWORD length = GetFinalPathNameByHandleW(file, path.data(), size, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    // The first call counts the terminator, the second does not: 20 characters give size 21,
    // length 20. A length of `size` or more means the path grew between the calls.
    if (length == 0 || length >= size) return std::nullopt;
    path.resize(length);
    return Location{std::move(path)};
}

bool still_named(HANDLE again, const FileIdentity& expected)
{
    return again != INVALID_HANDLE_VALUE && is_same_file(identity_of(again), expected);
}

bool may_have_case_twin(const std::wstring& path)
{
    const std::size_t slash = path.find_last_of(L"\\/");
    if (slash == std::wstring::npos) return true;
    const std::wstring name = path.substr(slash + 1);
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileExW((path.substr(0, slash + 1) + L"*").c_str(), FindExInfoBasic, &found,
                                     FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) return true;
    bool twin = false;
    bool listed = false;
    while (!twin && !listed) {
        // The exact comparison skips the name's own entry; for `a.db`, an entry `A.db` is a twin.
        twin =
            name != found.cFileName && CompareStringOrdinal(name.c_str(), -1, found.cFileName, -1, TRUE) == CSTR_EQUAL;
        listed = !twin && FindNextFileW(search, &found) == FALSE;
    }
    // Read before FindClose, which may change the last error. Without a twin the loop ends only
    // when FindNextFileW fails, and an error other than the end of the list counts as a possible
    // twin.
    const bool complete = twin || GetLastError() == ERROR_NO_MORE_FILES;
    FindClose(search);
    return twin || !complete;
}

}  // namespace kabo
