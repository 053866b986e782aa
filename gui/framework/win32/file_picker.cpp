// SPDX-License-Identifier: MIT
#include "file_picker.h"

#include <windows.h>
#include <commdlg.h>

#include <algorithm>

#include "system_library.h"
#include "wide.h"

namespace carrier {

bool run_picker(PickerDialog& dialog)
{
    // The platform's filter: pairs of texts, each ended by NUL, the list by another.
    std::wstring filter = wide(dialog.filter);
    std::replace(filter.begin(), filter.end(), L'|', L'\0');
    if (!filter.empty()) filter.push_back(L'\0');
    const std::wstring extension = wide(dialog.default_extension);
    // Room for the longest path the file functions take.
    std::wstring path(32768, L'\0');
    const std::wstring start = wide(dialog.file_name);
    std::copy_n(start.begin(), std::min(start.size(), path.size() - 1), path.begin());

    OPENFILENAMEW request{};
    request.lStructSize = sizeof(request);
    request.hwndOwner = dialog.owner;
    request.lpstrFilter = filter.empty() ? nullptr : filter.c_str();
    request.nFilterIndex = 1;
    request.lpstrFile = path.data();
    request.nMaxFile = static_cast<DWORD>(path.size());
    request.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
    request.Flags = dialog.flags | OFN_EXPLORER;
    const auto pick = system_function<decltype(GetOpenFileNameW)>(
        L"comdlg32.dll", dialog.open ? "GetOpenFileNameW" : "GetSaveFileNameW");
    // Without the system's pickers there is nothing to pick with.
    if (pick == nullptr || pick(&request) == FALSE) return false;
    path.resize(std::wcslen(path.c_str()));
    dialog.chosen = utf8(path);
    return !dialog.chosen.empty();
}

}  // namespace carrier
