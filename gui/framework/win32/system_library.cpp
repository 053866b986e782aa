// SPDX-License-Identifier: MIT
#include "system_library.h"

namespace carrier {

FARPROC system_procedure(const wchar_t* dll, const char* name)
{
    HMODULE module = GetModuleHandleW(dll);
    // Only from the system folder: never a DLL of that name beside the
    // program or in the current folder.
    if (module == nullptr) module = LoadLibraryExW(dll, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    return module == nullptr ? nullptr : GetProcAddress(module, name);
}

}  // namespace carrier
