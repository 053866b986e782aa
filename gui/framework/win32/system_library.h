// SPDX-License-Identifier: MIT
// Calls of the system's own DLLs that a start does not need (comdlg32's
// pickers, shell32's drops and command line), loaded from the system
// folder on their first use rather than with the program: each comes with
// the libraries it needs, together more time than the rest of a start.
// Linked by name, not by a linker's delay-loading thunks, which the current
// MinGW toolchain writes into a read-only import table.
#pragma once

#include <windows.h>

namespace carrier {

// The address of `name` in the system's `dll`, which stays loaded for the
// rest of the process; nothing where either is missing.
FARPROC system_procedure(const wchar_t* dll, const char* name);

// The same as a pointer to the function's own type, e.g.
// system_function<decltype(GetOpenFileNameW)>(L"comdlg32.dll", "GetOpenFileNameW").
template <typename Function>
Function* system_function(const wchar_t* dll, const char* name)
{
    // Through void (*)(), which converts to any function pointer type.
    return reinterpret_cast<Function*>(reinterpret_cast<void (*)()>(system_procedure(dll, name)));
}

}  // namespace carrier
