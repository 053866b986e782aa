// SPDX-License-Identifier: MIT
// racers.exe: starts N copies of a program with the same arguments, all
// made suspended and then let go together, so that they run at the same
// moment; waits for all and prints each one's exit status on a line.
//   racers.exe N PROGRAM [ARGUMENTS...]
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "command_line.h"

using kabo_test::quoted;

int wmain(int argc, wchar_t** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: racers.exe N PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    const int count = static_cast<int>(std::wcstol(argv[1], nullptr, 10));
    std::wstring command;
    for (int i = 2; i < argc; ++i) command += (i > 2 ? L" " : L"") + quoted(argv[i]);
    std::vector<PROCESS_INFORMATION> racers;
    for (int i = 0; i < count; ++i) {
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        std::wstring line = command;
        if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED, nullptr, nullptr, &startup,
                           &process) == FALSE) {
            std::fprintf(stderr, "racers: cannot start the program (error %lu)\n", GetLastError());
            for (const PROCESS_INFORMATION& started : racers) TerminateProcess(started.hProcess, 125);
            return 125;
        }
        racers.push_back(process);
    }
    for (const PROCESS_INFORMATION& racer : racers) ResumeThread(racer.hThread);
    for (const PROCESS_INFORMATION& racer : racers) {
        WaitForSingleObject(racer.hProcess, INFINITE);
        DWORD status = 0;
        GetExitCodeProcess(racer.hProcess, &status);
        std::printf("%lu\n", status);
        CloseHandle(racer.hThread);
        CloseHandle(racer.hProcess);
    }
    return 0;
}
