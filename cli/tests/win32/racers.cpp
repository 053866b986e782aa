// SPDX-License-Identifier: MIT
// racers.exe: starts N copies of a program with the same arguments, all
// made suspended and then let go together, so that they run at the same
// moment; waits for all and prints each one's exit status on a line.
//   racers.exe N PROGRAM [ARGUMENTS...]
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include "child_process.h"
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
    std::vector<std::unique_ptr<kabo_test::ChildProcess>> racers;
    for (int i = 0; i < count; ++i) {
        auto racer = std::make_unique<kabo_test::ChildProcess>();
        if (!racer->start(command, true, CREATE_SUSPENDED)) {
            std::fprintf(stderr, "racers: cannot start the program (error %lu)\n", GetLastError());
            for (const auto& started : racers) TerminateProcess(started->process(), 125);
            return 125;
        }
        racers.push_back(std::move(racer));
    }
    for (const auto& racer : racers) ResumeThread(racer->thread());
    for (const auto& racer : racers) std::printf("%d\n", racer->wait());
    return 0;
}
