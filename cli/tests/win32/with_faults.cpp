// SPDX-License-Identifier: MIT
// with_faults.exe: starts a program with kabo_faults.dll loaded before its
// first instruction, and ends with the program's exit status.
//   with_faults.exe [--hold FILE SHARING] DLL PROGRAM [ARGUMENTS...]
// --hold keeps FILE open for reading while the program runs, as another
// program would, with SHARING made of r, w and d (FILE_SHARE_READ, _WRITE,
// _DELETE).
#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <string>

#include "child_process.h"
#include "command_line.h"

namespace {

using kabo_test::quoted;

DWORD sharing_of(const std::wstring& letters)
{
    DWORD sharing = 0;
    if (letters.find(L'r') != std::wstring::npos) sharing |= FILE_SHARE_READ;
    if (letters.find(L'w') != std::wstring::npos) sharing |= FILE_SHARE_WRITE;
    if (letters.find(L'd') != std::wstring::npos) sharing |= FILE_SHARE_DELETE;
    return sharing;
}

int refuse(const char* what)
{
    std::fprintf(stderr, "with_faults: %s (error %lu)\n", what, GetLastError());
    return 125;
}

// Loads `dll` into the suspended process through a thread of its own that
// runs LoadLibraryW, before the program's main thread runs.
bool load_into(HANDLE process, const std::wstring& dll)
{
    const SIZE_T size = (dll.size() + 1) * sizeof(wchar_t);
    void* remote = VirtualAllocEx(process, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (remote == nullptr || WriteProcessMemory(process, remote, dll.c_str(), size, nullptr) == FALSE) return false;
    auto* load = reinterpret_cast<LPTHREAD_START_ROUTINE>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "LoadLibraryW")));
    HANDLE thread = CreateRemoteThread(process, nullptr, 0, load, remote, 0, nullptr);
    if (thread == nullptr) return false;
    WaitForSingleObject(thread, INFINITE);
    DWORD loaded = 0;
    GetExitCodeThread(thread, &loaded);
    CloseHandle(thread);
    return loaded != 0;
}

}  // namespace

int wmain()
{
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (arguments == nullptr) return refuse("no command line");
    int next = 1;
    HANDLE held = INVALID_HANDLE_VALUE;
    if (count > 3 && std::wstring(arguments[next]) == L"--hold") {
        held = CreateFileW(arguments[next + 1], GENERIC_READ, sharing_of(arguments[next + 2]), nullptr, OPEN_EXISTING,
                           0, nullptr);
        if (held == INVALID_HANDLE_VALUE) return refuse("cannot hold the file");
        next += 3;
    }
    if (count - next < 2) {
        std::fprintf(stderr, "usage: with_faults [--hold FILE SHARING] DLL PROGRAM [ARGUMENTS...]\n");
        return 125;
    }
    wchar_t dll[MAX_PATH];
    if (GetFullPathNameW(arguments[next], MAX_PATH, dll, nullptr) == 0) return refuse("no such DLL");
    std::wstring command;
    for (int i = next + 1; i < count; ++i) command += (command.empty() ? L"" : L" ") + quoted(arguments[i]);

    kabo_test::ChildProcess child;
    if (!child.start(command, true, CREATE_SUSPENDED)) return refuse("cannot start the program");
    if (!load_into(child.process(), dll)) {
        TerminateProcess(child.process(), 125);
        return refuse("cannot load the DLL into the program");
    }
    ResumeThread(child.thread());
    const int status = child.wait();
    if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
    LocalFree(arguments);
    return status;
}
