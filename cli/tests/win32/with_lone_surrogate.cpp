// SPDX-License-Identifier: MIT
// with_lone_surrogate.exe: starts a program with arguments in which each
// '?' is the lone UTF-16 surrogate U+D800, a name NTFS allows and no
// argument from Linux can carry ('?' itself is no character of a Windows
// file name); the program shares the standard handles, and this ends with
// its exit status.
//   with_lone_surrogate.exe PROGRAM [ARGUMENTS...]
#include <windows.h>

#include <cstdio>
#include <string>

#include "child_process.h"
#include "command_line.h"

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: with_lone_surrogate.exe PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    std::wstring line;
    for (int i = 1; i < argc; ++i) {
        std::wstring argument = argv[i];
        for (wchar_t& c : argument)
            if (c == L'?') c = static_cast<wchar_t>(0xD800);
        line += (i > 1 ? L" " : L"") + kabo_test::quoted(argument);
    }
    kabo_test::ChildProcess program;
    if (!program.start(line, true)) {
        std::fprintf(stderr, "with_lone_surrogate: cannot start the program (error %lu)\n", GetLastError());
        return 125;
    }
    return program.wait();
}
