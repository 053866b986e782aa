// SPDX-License-Identifier: MIT
#include "open_destination.h"

namespace kabo {

// Opens an existing destination without creating or truncating it, and searches its folder for
// names differing only in case. Where the search cannot decide, the answer is true.
Handle open_for_writing(const std::wstring& path)
{
    return Handle(CreateFileW(path.c_str(), GENERIC_WRITE | FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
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
        // For "data.db", the entry "data.db" is skipped and "Data.db" is a twin.
        twin =
            name != found.cFileName && CompareStringOrdinal(name.c_str(), -1, found.cFileName, -1, TRUE) == CSTR_EQUAL;
        listed = !twin && FindNextFileW(search, &found) == FALSE;
    }
    // Without a twin, the loop ended on a failed FindNextFileW, whose error must be read before
    // FindClose can change it.
    const bool complete = twin || GetLastError() == ERROR_NO_MORE_FILES;
    FindClose(search);
    return twin || !complete;
}

}  // namespace kabo
